/*
 * Tracks what a sound is playing by game time and mirrors each change to the mixer when one is
 * running. Every operation updates a Playback first or alongside its voice, so state queries never
 * ask the mixer. The main clip lives in main_ and voice_, while layered clips each carry their own
 * pair in oneShots_. Public calls log through emit(), whereas silence() and stopMain() change
 * state quietly and leave logging to their callers. Attaching must come before anything can be
 * heard, since it supplies the audio module through which the mixer is reached.
 */
#include "engine/audio/sound.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/engine.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/object.hpp"

namespace fb {

FB_DESCRIBE(Sound) {
    d.field("clip", &Sound::clip_)
        .field("volume", &Sound::volume_)
        .field("pitch", &Sound::pitch_)
        .field("loop", &Sound::loop_)
        .field("playOnStart", &Sound::playOnStart_);
    d.method("play", &Sound::play).method("stop", &Sound::stop);
    d.method("pause", &Sound::pause).method("unPause", &Sound::unPause);
}

namespace {

// NaN passes straight through std::clamp, so non-finite input is caught first and becomes silence:
// 1.7 gives 1, NaN gives 0.
float clampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
// Non-finite input falls back to normal speed, as a pitch of 0 would lie outside the allowed
// range.
float clampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, Mixer::kMinPitch, Mixer::kMaxPitch) : 1.0f;
}
// Floats go into the log as the numbers they were written as (0.8, not 0.800000011920929).
double forLog(float v) { return std::round(static_cast<double>(v) * 1e6) / 1e6; }

}  // namespace

// ---- joining the scene ------------------------------------------------------

void Sound::onLoaded() {
    // Loading rejects out-of-range values, where the setters clamp them. The negated test also
    // catches NaN, for which both comparisons are false.
    if (!(volume_ >= 0 && volume_ <= 1)) throw LoadError::unplaced("/volume", "volume must be from 0 to 1");
    if (!(pitch_ >= Mixer::kMinPitch && pitch_ <= Mixer::kMaxPitch))
        throw LoadError::unplaced("/pitch", "pitch must be from 0.01 to 16");
}

// audio_ may stay null here; the sound then keeps its state and logs events, but starts no voices.
void Sound::onAttach() {
    audio_ = audioOf(engine());
    if (audio_) audio_->addSound(this);
}

void Sound::onDetach() {
    // Must run while audio_ is still set, because mixer() needs it to reach the voices being
    // stopped.
    silence();
    if (audio_) audio_->removeSound(this);
    audio_ = nullptr;
}

void Sound::onLiveChanged(bool isLive) {
    if (isLive) {
        if (playOnStart_) play();
    } else {
        // Uses stop() and not silence(), so a sound cut off by deactivation still gets its log
        // line.
        stop();
    }
}

bool Sound::live() const { return !detached() && isActiveAndEnabled() && object().attached(); }

double Sound::now() const { return engine().time(); }

Mixer* Sound::mixer() const { return audio_ && audio_->mixing() ? &audio_->mixer() : nullptr; }

// ---- playing ----------------------------------------------------------------

void Sound::play() {
    if (!live()) return;
    const double t = now();
    // Ends the old run without an event, so a restart logs only "sound.play".
    stopMain();
    // The paused one-shots belonged to the moment that play() replaces.
    std::erase_if(oneShots_, [&](const OneShot& s) {
        if (!s.playback.paused()) return false;
        // The voice has to stop before its entry is erased, since the entry holds the only copy of
        // the id.
        if (Mixer* m = mixer()) m->stop(s.voice);
        return true;
    });
    const AudioClip* c = clip_;
    // With no clip the state starts with length 0 and no voice is requested, yet the play is still
    // logged with a null clip.
    main_.start(t, c ? c->length() : 0.0, pitch_, loop_);
    if (Mixer* m = mixer(); m && c) voice_ = m->start(c, volume_, pitch_, loop_);
    emit("sound.play", c, volume_);
}

void Sound::playOneShot(const AudioClip* c, float volumeScale) {
    if (!live() || !c) return;
    const double t = now();
    // Drops finished one-shots before adding another, so the list doesn't depend on the frame pass
    // alone to shrink.
    retire(t);
    // Negative or non-finite scales become 0, but there is no upper limit: volume 0.8 with scale
    // 1.5 gives 1.2.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    const float volume = volume_ * scale;
    OneShot s;
    s.playback.start(t, c->length(), pitch_, false);
    if (Mixer* m = mixer()) s.voice = m->start(c, volume, pitch_, false);
    oneShots_.push_back(s);
    emit("sound.oneshot", c, volume, {{"scale", forLog(scale)}});
}

void Sound::playOneShot(std::string_view clipName, float volumeScale) {
    if (!live() || !audio_) return;
    playOneShot(audio_->findClip(clipName), volumeScale);
}

void Sound::stop() {
    // Read before silence() wipes the state, otherwise there would be nothing left to tell whether
    // a stop should be logged.
    const bool held = anythingHeld();
    silence();
    if (held) emit("sound.stop", clip_, volume_);
}

void Sound::pause() {
    const double t = now();
    Mixer* m = mixer();
    bool paused = false;
    if (main_.playing(t)) {
        main_.pause(t);
        if (m) m->setPaused(voice_, true);
        paused = true;
    }
    for (OneShot& s : oneShots_) {
        // Skips one-shots that have ended or are already paused, so a second pause() changes and
        // logs nothing.
        if (!s.playback.playing(t)) continue;
        s.playback.pause(t);
        if (m) m->setPaused(s.voice, true);
        paused = true;
    }
    if (paused) emit("sound.pause", clip_, volume_);
}

void Sound::unPause() {
    if (!live()) return;
    const double t = now();
    Mixer* m = mixer();
    bool resumed = false;
    if (main_.paused()) {
        main_.resume(t);
        if (m) m->setPaused(voice_, false);
        resumed = true;
    }
    for (OneShot& s : oneShots_) {
        if (!s.playback.paused()) continue;
        s.playback.resume(t);
        if (m) m->setPaused(s.voice, false);
        resumed = true;
    }
    if (resumed) emit("sound.play", clip_, volume_, {{"resume", true}});
}

bool Sound::isPlaying() const {
    const double t = now();
    if (main_.playing(t)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [t](const OneShot& s) { return s.playback.playing(t); });
}

bool Sound::isPaused() const {
    return main_.paused() ||
           std::any_of(oneShots_.begin(), oneShots_.end(), [](const OneShot& s) { return s.playback.paused(); });
}

double Sound::time() const { return main_.position(now()); }

bool Sound::anythingHeld() const { return isPlaying() || isPaused(); }

// ---- settings ---------------------------------------------------------------

void Sound::setClip(const AudioClip* c) {
    // Setting the same clip again leaves its playback undisturbed.
    if (c == clip_.get()) return;
    const double t = now();
    if (main_.playing(t) || main_.paused()) {
        stopMain();
        // Logged before clip_ is replaced, so the event names the clip that was stopped.
        emit("sound.stop", clip_, volume_);
    }
    clip_ = c;
}

bool Sound::setClip(std::string_view clipName) {
    AudioModule* audio = audio_ ? audio_ : audioOf(engine());
    const AudioClip* c = audio ? audio->findClip(clipName) : nullptr;
    // An unknown name passes null on, which clears the current clip and stops the main voice too.
    setClip(c);
    return c != nullptr;
}

void Sound::setVolume(float volume) {
    volume_ = clampVolume(volume);
    // Only the main voice follows; one-shots keep the volume they started with.
    if (Mixer* m = mixer()) m->setVolume(voice_, volume_);
}

void Sound::setPitch(float pitch) {
    pitch_ = clampPitch(pitch);
    main_.setPitch(now(), pitch_);
    if (Mixer* m = mixer()) m->setPitch(voice_, pitch_);
}

void Sound::setLoop(bool loop) {
    loop_ = loop;
    main_.setLoop(now(), loop);
    if (Mixer* m = mixer()) m->setLoop(voice_, loop);
}

// ---- bookkeeping ------------------------------------------------------------

void Sound::retire(double t) {
    // A voice that has run out ends in the mixer by itself; only the id goes.
    if (!main_.playing(t) && !main_.paused()) voice_ = {};
    // Paused one-shots are kept although they aren't playing, since unPause() still needs them.
    std::erase_if(oneShots_, [t](const OneShot& s) { return !s.playback.playing(t) && !s.playback.paused(); });
}

void Sound::stopMain() {
    if (Mixer* m = mixer()) m->stop(voice_);
    voice_ = {};
    main_.stop();
}

void Sound::silence() {
    stopMain();
    // Voices are stopped before the list is cleared, because the ids go with it. Without a mixer
    // only the state is dropped.
    if (Mixer* m = mixer())
        for (OneShot& s : oneShots_) m->stop(s.voice);
    oneShots_.clear();
}

void Sound::emit(const char* kind, const AudioClip* c, float volume, nlohmann::json extra) const {
    nlohmann::json e = {{"object", object().path()},
                        {"clip", c ? nlohmann::json(c->name) : nlohmann::json(nullptr)},
                        {"volume", forLog(volume)},
                        {"pitch", forLog(pitch_)}};
    // The default null is skipped. Keys in an object are merged last, so one that matches a
    // standard field replaces it.
    if (extra.is_object())
        for (auto& [k, v] : extra.items()) e[k] = v;
    engine().events().emit(kind, std::move(e));
}

void Sound::dump(nlohmann::json& entry) const {
    std::size_t index = 0;
    // The position among the object's sounds picks the key: the first gets "sound", the third has
    // index 2 and gets "sound#2".
    for (Sound* s : object().getAll<Sound>()) {
        if (s == this) break;
        ++index;
    }
    const std::string key = index == 0 ? "sound" : "sound#" + std::to_string(index);
    entry[key] = {{"playing", isPlaying()},
                  {"paused", isPaused()},
                  {"clip", clip_ ? nlohmann::json(clip_.name()) : nlohmann::json(nullptr)},
                  {"time", std::round(time() * 1e4) / 1e4}};
}

}  // namespace fb
