#pragma once
// The game's audio: one clip library, one mixer, and where the mix goes.
//
// - A window run streams the mix to the sound device (OpenAlOutput), pumped
//   once a frame; without a device it stays silent and mixes nothing.
// - A headless run with --audio-out mixes exactly each frame's share of
//   samples after the frame's logic (fractions carried over, so the file lasts
//   frames × dt to the sample) and writes the whole run to a WAV file.
// - Tests and plain headless runs render nothing: sounds keep their state, but
//   no voice is started and nothing is mixed, so they cost next to nothing.
//   setMixing(true) turns the mixing on without an output, for tests and
//   benchmarks that look at the mix.
// With both a window and --audio-out, the file wins: a device pulls at its own
// pace, the file needs the game's.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/app/engine_module.hpp"
#include "engine/audio/clip_library.hpp"
#include "engine/audio/mixer.hpp"

namespace fb {

class Engine;
class OpenAlOutput;
class Sound;
class WavWriter;

class AudioModule : public EngineModule {
public:
    static constexpr int kSampleRate = 44100;

    explicit AudioModule(Engine& engine);
    ~AudioModule() override;

    ClipLibrary& clips() { return clips_; }
    // Null when there is no clip of that name.
    const AudioClip* findClip(std::string_view name) { return clips_.findClip(name); }
    Mixer& mixer() { return mixer_; }

    // Sounds start mixer voices only while this is on.
    bool mixing() const { return mixing_; }
    // Mixing without an output; the last frame's mix is lastFrameMix().
    void setMixing(bool on);
    // Interleaved stereo of the last frame mixed for a file or setMixing().
    const std::vector<float>& lastFrameMix() const { return block_; }
    // Stereo frames mixed for the file or setMixing() so far.
    std::uint64_t framesMixed() const { return framesMixed_; }

    void lateFrame(float dt) override;
    void sceneUnloading(Scene& scene) override;
    void finish() override;

    // Sounds join while they are attached to a running scene.
    void addSound(Sound* s);
    void removeSound(Sound* s);
    std::size_t soundCount() const { return sounds_.size(); }

private:
    Engine& engine_;
    ClipLibrary clips_;
    Mixer mixer_;
    std::unique_ptr<OpenAlOutput> device_;
    std::unique_ptr<WavWriter> file_;
    bool mixing_ = false;
    bool mixEachFrame_ = false;  // file or setMixing: the module mixes per frame
    double secondsMixed_ = 0;    // game time covered by the frames mixed so far
    std::uint64_t framesMixed_ = 0;
    std::vector<float> block_;
    std::vector<Sound*> sounds_;
};

// The engine's audio module (always there in an engine made with its modules).
AudioModule* audioOf(Engine& engine);

}  // namespace fb
