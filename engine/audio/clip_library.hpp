#pragma once
// Clips by name, as scene files and behaviours ask for them ("chime", "chime_loop").
//
// Synthesized clips are made on first request and kept for the whole process
// (every library shares them, engine/audio/synthesized_clips.hpp); authored WAV files
// registered here take precedence over a synthesized clip of the same name, so
// a recorded sound can replace a synthesized one without touching any scene.
// Clip pointers stay valid for the life of the library. Not thread-safe: the
// main thread asks for clips and hands them to the mixer.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.hpp"

namespace fb {

class ClipLibrary {
public:
    // Null when no clip of that name exists.
    const AudioClip* findClip(std::string_view name);
    // Every name findClip answers, synthesized and authored, sorted.
    std::vector<std::string> clipNames() const;

    // Loads the file now; a malformed file throws fb::LoadError naming it.
    const AudioClip* registerFileClip(std::string name, const std::string& path);
    // Registers every *.wav in `dir` under its file name without the
    // extension ("chime.wav" is "chime"). A missing directory adds nothing.
    // Returns how many clips were added.
    int addSearchDir(const std::string& dir);

private:
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> files_;
    // The process-wide synthesized clips this library has handed out (found again without the lock).
    std::map<std::string, const AudioClip*, std::less<>> synthesized_;
    // Clips replaced by a later registration under the same name: a voice may
    // still be playing them.
    std::vector<std::unique_ptr<AudioClip>> retired_;
};

}  // namespace fb
