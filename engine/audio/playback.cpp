#include "engine/audio/playback.hpp"

#include <cmath>

namespace fb {

void Playback::start(double now, double clipLength, float pitch, bool loop) {
    phase_ = clipLength > 0 ? Phase::Running : Phase::Stopped;
    anchorTime_ = now;
    anchorPos_ = 0;
    length_ = clipLength;
    pitch_ = pitch;
    loop_ = loop;
}

double Playback::travelled(double now) const {
    if (phase_ != Phase::Running) return anchorPos_;
    return anchorPos_ + (now - anchorTime_) * pitch_;
}

bool Playback::playing(double now) const {
    if (phase_ != Phase::Running) return false;
    return loop_ || travelled(now) < length_;
}

double Playback::position(double now) const {
    if (phase_ == Phase::Stopped || (phase_ == Phase::Running && !playing(now))) return 0;
    const double p = travelled(now);
    return loop_ ? std::fmod(p, length_) : p;
}

void Playback::pause(double now) {
    if (!playing(now)) return;
    anchorPos_ = travelled(now);
    anchorTime_ = now;
    phase_ = Phase::Paused;
}

void Playback::resume(double now) {
    if (phase_ != Phase::Paused) return;
    anchorTime_ = now;
    phase_ = Phase::Running;
}

void Playback::setPitch(double now, float pitch) {
    // Re-anchored so that the change only bends what is still to come.
    anchorPos_ = travelled(now);
    anchorTime_ = now;
    pitch_ = pitch;
}

void Playback::setLoop(double now, bool loop) {
    if (loop == loop_) return;
    // A sound that has run out stays silent when it is made to loop.
    if (phase_ == Phase::Running && !playing(now)) phase_ = Phase::Stopped;
    if (!loop && phase_ != Phase::Stopped && length_ > 0) {
        // Keep the place within the current turn, so the sound plays that turn out.
        anchorPos_ = std::fmod(travelled(now), length_);
        anchorTime_ = now;
    }
    loop_ = loop;
}

}  // namespace fb
