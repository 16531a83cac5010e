#pragma once
// A sound source on an object: scene-file type "sound".
//
//   {"type": "sound", "clip": "chime", "volume": 0.8, "pitch": 1, "loop": false, "playOnStart": false}
//
// The engine keeps each sound's state itself (see Playback): isPlaying() and
// time() follow game time and pitch, so "play it unless it is already playing"
// comes out the same with or without a sound device. The mixer only renders
// what the state says, when there is an output to hear it.
//
// The rules, as the toys rely on them:
// - play() starts the clip from its beginning, restarting it if it is playing
//   or paused. One-shots that are sounding carry on; paused ones end.
// - playOneShot() layers a clip over whatever plays, at volume × volumeScale,
//   with the pitch of the moment; it keeps that volume and pitch to its end. A
//   volume over 1 is passed to the mixer, whose limiter keeps it from clipping.
//   One-shots count as playing while they last; stop() and pause() take them
//   along.
// - isPlaying() is false while paused; unPause() goes on from where pause()
//   left off (play() would start again).
// - A sound that is not live (object inactive, component disabled, or not yet
//   in a running scene) does nothing on play(), unPause() or playOneShot(),
//   and logs nothing. Becoming not live stops it.
// - playOnStart plays the sound each time it becomes live: when its scene
//   starts, when it is added to a running scene, and again whenever its object
//   is reactivated or it is re-enabled.
// - A scene unload stops every sound of that scene without a log line.
//
// Event log: "sound.play" for every play() of a live sound and for an
// unPause() that resumed something ("resume": true); "sound.pause" and
// "sound.stop" only when they change something (stop() of a silent sound logs
// nothing, so the log shows what was heard); "sound.oneshot" for each one-shot
// (its "volume" is the one played, "scale" the factor given). Every event has
// "object" (path), "clip" (name or null), "volume" and "pitch". Deactivating or
// destroying an object whose sound plays logs its "sound.stop".
//
// State dump: "sound": {"playing", "paused", "clip", "time"}; a second sound on
// the same object is "sound#1", and so on, as references name them.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/audio/clip_ref.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/audio/playback.hpp"
#include "engine/fields/class_info.hpp"
#include "engine/scene/component.hpp"

namespace fb {

class AudioModule;

class Sound : public Component {
    FB_COMPONENT(Sound, "sound")
public:
    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;
    bool isPaused() const;
    // Null clip: nothing.
    void playOneShot(const AudioClip* clip, float volumeScale = 1.0f);
    // A clip of the library by name; an unknown name plays nothing.
    void playOneShot(std::string_view clipName, float volumeScale = 1.0f);

    const AudioClip* clip() const { return clip_; }
    // A new clip stops the main voice (one-shots carry on).
    void setClip(const AudioClip* clip);
    // False, and no clip, when the library has no clip of that name.
    bool setClip(std::string_view clipName);
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void setPitch(float pitch);  // clamped to [Mixer::kMinPitch, Mixer::kMaxPitch]
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnStart() const { return playOnStart_; }
    void setPlayOnStart(bool on) { playOnStart_ = on; }
    // Seconds into the clip at normal speed; 0 when not playing or paused.
    double time() const;

    void dump(nlohmann::json& objectEntry) const override;

    // For the audio module: its frame pass lets go of voices that have run
    // out, and a scene unload silences the scene's sounds without a log line.
    void retire(double now);
    void silence();
    std::size_t registrySlot = static_cast<std::size_t>(-1);

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;

private:
    struct OneShot {
        Playback playback;
        VoiceId voice;
    };

    bool live() const;
    double now() const;
    Mixer* mixer() const;  // null when nothing is rendered
    bool anythingHeld() const;  // playing or paused, main or one-shot
    void stopMain();
    void emit(const char* kind, const AudioClip* clip, float volume, nlohmann::json extra = nullptr) const;

    ClipRef clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playOnStart_ = false;

    AudioModule* audio_ = nullptr;
    Playback main_;
    VoiceId voice_;
    std::vector<OneShot> oneShots_;
};

}  // namespace fb
