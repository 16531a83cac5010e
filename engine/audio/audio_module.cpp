#include "engine/audio/audio_module.hpp"

#include <cmath>
#include <stdexcept>

#include "engine/app/engine.hpp"
#include "engine/audio/openal_output.hpp"
#include "engine/audio/sound.hpp"
#include "engine/audio/wav.hpp"
#include "engine/core/error.hpp"

namespace fb {

// After the scene systems' animate step, so a frame's sounds are all started
// before its samples are mixed.
FB_ENGINE_MODULE(AudioModule, 60);

AudioModule::AudioModule(Engine& engine) : engine_(engine), mixer_(kSampleRate) {
    const EngineOptions& o = engine_.options();
    if (!o.audioOut.empty()) {
        // A place the run cannot write to is refused here, before the run, as a LoadError.
        file_ = std::make_unique<WavWriter>(o.audioOut, 2, kSampleRate);
        mixing_ = mixEachFrame_ = true;
    } else if (o.window) {
        device_ = std::make_unique<OpenAlOutput>(mixer_);
        mixing_ = device_->active();
    }
}

AudioModule::~AudioModule() = default;

AudioModule* audioOf(Engine& engine) { return engine.module<AudioModule>(); }

void AudioModule::setMixing(bool on) {
    if (file_ || device_) return;  // an output decides for itself
    mixing_ = mixEachFrame_ = on;
    if (!on) mixer_.stopAll();
}

void AudioModule::addSound(Sound* s) {
    s->registrySlot = sounds_.size();
    sounds_.push_back(s);
}

void AudioModule::removeSound(Sound* s) {
    const std::size_t slot = s->registrySlot;
    if (slot >= sounds_.size() || sounds_[slot] != s) return;
    sounds_[slot] = sounds_.back();
    sounds_[slot]->registrySlot = slot;
    sounds_.pop_back();
    s->registrySlot = static_cast<std::size_t>(-1);
}

void AudioModule::lateFrame(float dt) {
    const double now = engine_.time();
    for (Sound* s : sounds_) s->retire(now);
    if (!mixing_) return;
    if (device_) {
        device_->pump();
        // An unplugged device takes the sound with it; the state goes on.
        if (!device_->active()) mixing_ = false;
        return;
    }
    if (!mixEachFrame_) return;
    // Each frame takes the samples up to the rounded end of its time, so the
    // fractions never add up to a drift.
    secondsMixed_ += dt;
    const auto target = static_cast<std::uint64_t>(std::llround(secondsMixed_ * kSampleRate));
    const int frames = target > framesMixed_ ? static_cast<int>(target - framesMixed_) : 0;
    block_.resize(2 * static_cast<std::size_t>(frames));
    if (frames > 0) mixer_.mix(block_.data(), frames);
    framesMixed_ += static_cast<std::uint64_t>(frames);
    if (file_) file_->write(block_);
}

void AudioModule::sceneUnloading(Scene& scene) {
    for (Sound* s : sounds_)
        if (&s->scene() == &scene) s->silence();
}

void AudioModule::finish() {
    if (file_) file_->finish();
}

}  // namespace fb
