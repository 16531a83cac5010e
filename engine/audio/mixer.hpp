#pragma once
// The software mixer behind every sound the game makes.
//
// It knows no device: the live output asks it for blocks as the device needs
// them, and the headless run asks it for exactly one frame's duration per
// frame and writes that to --audio-out. Its output depends only on the calls
// made and the number of frames mixed between them, never on how those frames
// were split into blocks, so the two paths hear the same thing.
//
// Voices play mono clips at a volume, a pitch (by linear-interpolated
// resampling, which also covers clips at other sample rates) and a pan.
// Stopping, pausing and resuming ramp the voice over a few milliseconds so
// they never click; volume and pan changes glide the same way. The sum goes
// through a soft limiter, so a crowd of voices gets louder without clipping
// harshly and the output never leaves [-1, 1].
//
// Not thread-safe: the main thread starts voices and mixes.
#include <cstdint>
#include <vector>

#include "engine/audio/clip.hpp"

namespace fb {

// Names one started voice. Ids of ended voices stay invalid for good: they are
// never handed out again, so a stale id cannot touch a newer voice.
struct VoiceId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const VoiceId&) const = default;
};

class Mixer {
public:
    static constexpr int kDefaultVoices = 64;
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 16.0f;

    explicit Mixer(int sampleRate, int maxVoices = kDefaultVoices);

    int sampleRate() const { return sampleRate_; }

    // Starts the clip from its beginning. Returns an invalid id for a null or
    // empty clip. When every voice is busy the oldest one-shot (failing that,
    // the oldest voice) makes room.
    VoiceId start(const AudioClip* clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false);
    void stop(VoiceId id);
    void stopAll();
    // A paused voice keeps its place in the clip and its slot; resuming goes
    // on from exactly where it was paused.
    void setPaused(VoiceId id, bool paused);
    void setVolume(VoiceId id, float volume);            // linear, >= 0
    void setPitch(VoiceId id, float pitch);              // clamped to [kMinPitch, kMaxPitch]
    void setPan(VoiceId id, float pan);                  // -1 left, 0 centre, 1 right
    void setLoop(VoiceId id, bool loop);
    void setMasterVolume(float volume);

    // Sounding now: started, neither ended, stopped nor paused.
    bool playing(VoiceId id) const;
    bool paused(VoiceId id) const;
    // Seconds into the clip at its own rate; 0 for an invalid or ended voice.
    double position(VoiceId id) const;
    // Slots in use, counting voices still fading out after a stop.
    int busyVoices() const;

    // Writes `frames` interleaved stereo frames (left, right), replacing what
    // the buffer held.
    void mix(float* stereoOut, int frames);

private:
    enum class State : uint8_t { Free, Playing, Pausing, Paused, Stopping };

    struct Voice {
        const AudioClip* clip = nullptr;
        State state = State::Free;
        bool loop = false;
        uint64_t generation = 0;
        uint64_t startOrder = 0;
        double pos = 0;       // in clip samples
        double step = 1;      // clip samples per output frame
        double pausedAt = 0;  // where a pause was asked for
        float volume = 1, pan = 0;
        float gainL = 0, gainR = 0;    // as applied now
        float targetL = 0, targetR = 0;
        float rampL = 0, rampR = 0;    // per-frame change while ramping
        int rampFrames = 0;
    };

    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    void retarget(Voice& v, bool immediate);
    void free(Voice& v);
    void mixVoice(Voice& v, float* out, int frames);

    int sampleRate_;
    int rampLength_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    uint64_t startCounter_ = 0;
    float master_ = 1.0f;
    float limiterEnv_ = 0.0f;
    float limiterAttack_, limiterRelease_;
};

}  // namespace fb
