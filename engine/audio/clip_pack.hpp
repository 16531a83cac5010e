#pragma once
// Clips rendered ahead of time into one file. The build synthesizes every
// clip once (`fidgetbox --bake-clips FILE`) so that the game, instead of
// synthesizing a clip again at its first use, reads it back: the same floats,
// a fraction of the time.
//
// The file, little-endian throughout:
//   "FBCLIPPK", format version (u32), the fingerprint of the build that baked
//   it (u32 length + bytes), the clip count (u32), then per clip: its name
//   (u32 length + bytes), sample rate (u32), offset of its samples in the file
//   and their count (u64 each), and a checksum of those samples (u64); then a
//   checksum of everything before it (u64), then the samples as float32.
// Opening reads the header and index only; a clip's samples are read when it
// is asked for, so a scene pays for its own clips and no others.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.hpp"

namespace fb {

// What is wrong with a pack file, in words for the log ("it is truncated").
class ClipPackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ClipPack {
public:
    // Throws ClipPackError when there is no readable file, it is not a pack,
    // its index is damaged or cut short, or it was baked by a build whose
    // fingerprint is not `fingerprint` (its recipes may have changed since).
    static ClipPack open(const std::string& path, std::string_view fingerprint);

    bool contains(std::string_view name) const { return index_.find(name) != index_.end(); }
    // Sorted.
    std::vector<std::string> names() const;
    // Null when the pack holds no clip of that name; throws ClipPackError when
    // its samples cannot be read back or fail their checksum.
    std::optional<AudioClip> read(std::string_view name);

private:
    struct Entry {
        std::uint32_t sampleRate;
        std::uint64_t offset, count, checksum;
    };
    std::ifstream file_;
    std::map<std::string, Entry, std::less<>> index_;
};

// Writes the pack to a temporary file beside `path` and renames it over, so a
// game reading the old pack meanwhile never sees half a file. Throws
// std::runtime_error when the file cannot be written.
void writeClipPack(const std::string& path, std::string_view fingerprint, const std::vector<AudioClip>& clips);

}  // namespace fb
