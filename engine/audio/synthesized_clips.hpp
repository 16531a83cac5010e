#pragma once
// The game's synthesized clips, each made once and kept for the whole process.
//
// A synthesized clip depends on its name alone (its recipe draws from a
// generator seeded by the name), so one copy serves every library in the
// process: a scene opened again, a second engine or the next test never makes
// a clip twice. The first time is cheap too: the build bakes every clip into
// a pack (engine/audio/clip_pack.hpp), and a clip is read from it instead of
// synthesized. A pack that is missing, damaged or from another build is left
// alone, with one line in the log saying why, and the clips are synthesized.
// The copies live until the process ends (a voice may still play one).
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/clip.hpp"
#include "engine/audio/clip_pack.hpp"

namespace fb {

class SynthesizedClips {
public:
    using Log = std::function<void(const std::string&)>;

    // `packPath` empty: no pack is expected (the browser build), and none is
    // looked for. The pack is opened at the first find, not here.
    SynthesizedClips(std::string packPath, std::string fingerprint, Log log);

    // The process's clips, with the build's pack; its log line goes to stderr.
    static SynthesizedClips& process();
    // Where the build bakes its pack; empty where it bakes none.
    static std::string bakedPackPath();

    // Null when no recipe has that name. Safe from any thread.
    const AudioClip* find(std::string_view name);

private:
    std::optional<AudioClip> fromPack(std::string_view name);
    void givePackUp(const std::string& fault);

    std::mutex lock_;
    std::map<std::string, std::unique_ptr<const AudioClip>, std::less<>> clips_;
    std::string packPath_, fingerprint_;
    Log log_;
    bool packTried_ = false;
    std::optional<ClipPack> pack_;
};

}  // namespace fb
