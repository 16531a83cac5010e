#pragma once
// Where one playing clip is, by game time. This is the engine's own record of
// a sound, kept apart from the mixer: "play it unless it is already playing"
// must give the same answer with or without a sound device, in a test or on a
// phone, whether or not the mixer had a free voice for it.
//
// Time is the game time of the frame (Engine::time()), so every question asked
// within one frame gets the same answer. The position moves at `pitch` clip
// seconds per game second; a sound started at t with a clip of length L and
// pitch p stops playing at exactly t + L / p unless it loops.
namespace fb {

class Playback {
public:
    // From the clip's start. A clip of no length never plays.
    void start(double now, double clipLength, float pitch, bool loop);
    void stop() { phase_ = Phase::Stopped; }
    // Pausing keeps the position; resuming goes on from it. Both only act on a
    // sound that is playing / paused.
    void pause(double now);
    void resume(double now);
    void setPitch(double now, float pitch);
    // A loop switched off finishes the turn it is in.
    void setLoop(double now, bool loop);

    // Started, not paused, not stopped and not run out.
    bool playing(double now) const;
    bool paused() const { return phase_ == Phase::Paused; }
    // Seconds into the clip at normal speed (within [0, length) for a loop);
    // 0 when stopped or run out.
    double position(double now) const;
    float pitch() const { return pitch_; }

private:
    enum class Phase { Stopped, Running, Paused };
    // Seconds into the clip, not wrapped, without looking at the end.
    double travelled(double now) const;

    Phase phase_ = Phase::Stopped;
    double anchorTime_ = 0;  // game time at which the clip was anchorPos_ seconds in
    double anchorPos_ = 0;
    double length_ = 0;
    float pitch_ = 1;
    bool loop_ = false;
};

}  // namespace fb
