/*
 * Turns started clips into one limited stereo stream, pulled block by block through mix(). Control
 * calls such as stop(), setPaused() and setVolume() resolve an id to its slot, change that voice's
 * fields and aim its gains at new targets; the audible change happens later, while mixVoice()
 * steps those gains frame by frame. A voice's state decides what the end of a ramp means: carry
 * on, park as paused or give the slot back. Clip pointers are borrowed, so a clip must stay alive
 * and unchanged while a voice still uses it.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fb {
namespace {

constexpr double kRampSeconds = 0.005;
// The limiter starts to pull the level down above this, and the final soft
// clip bends samples above it smoothly towards (never past) full scale. A
// single clip (peak -1.1 dBFS) at full volume passes untouched.
constexpr float kLimitThreshold = 0.9f;
// Low bits of an id that hold the slot index; the generation sits above them. Slot 3 in generation
// 2 gives (2 << 8) | 3 = 515. This width is also what limits the voice count to 256.
constexpr int kSlotBits = 8;

// Below the threshold the sample is returned as it is. Above it, tanh squeezes the excess into the
// remaining 0.1: an input of 1.0 gives 0.9 + 0.1 * tanh(1), about 0.976.
float softClip(float x) {
    const float a = std::fabs(x);
    if (a <= kLimitThreshold) return x;
    const float head = 1.0f - kLimitThreshold;
    const float y = kLimitThreshold + head * std::tanh((a - kLimitThreshold) / head);
    return x < 0 ? -y : y;
}

// NaN and both infinities become the lower bound, since clamping alone would let NaN through into
// the gains or the read position.
float sanitize(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : lo; }

}  // namespace

// The ramp length is at least one frame because retarget() divides by it; 48 kHz gives 240 frames.
Mixer::Mixer(int sampleRate, int maxVoices)
    : sampleRate_(sampleRate), rampLength_(std::max(1, static_cast<int>(std::lround(kRampSeconds * sampleRate)))) {
    if (sampleRate <= 0) throw std::invalid_argument("Mixer: sample rate must be positive");
    if (maxVoices < 1 || maxVoices > (1 << kSlotBits)) throw std::invalid_argument("Mixer: 1 to 256 voices");
    voices_.resize(maxVoices);
    // Peak follower: about 1 ms to catch a rise, 150 ms to let go.
    limiterAttack_ = static_cast<float>(std::exp(-1.0 / (0.001 * sampleRate)));
    limiterRelease_ = static_cast<float>(std::exp(-1.0 / (0.150 * sampleRate)));
}

// An id matches only while its slot is in use and still has the same generation. Generations are
// raised before an id is built, so no issued id is 0 and 0 can mean "none".
Mixer::Voice* Mixer::find(VoiceId id) {
    if (!id) return nullptr;
    const size_t slot = id.value & ((1u << kSlotBits) - 1);
    if (slot >= voices_.size()) return nullptr;
    Voice& v = voices_[slot];
    return (v.state != State::Free && v.generation == (id.value >> kSlotBits)) ? &v : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

// Works out the gains the voice should reach from its state, volume and pan; any state but Playing
// aims at silence. With volume 1 and pan 0.5 the left target is 0.5 and the right stays 1.
void Mixer::retarget(Voice& v, bool immediate) {
    const bool audible = v.state == State::Playing;
    const float g = audible ? v.volume : 0.0f;
    // Balance law: the centre keeps both sides at full level; panning turns
    // the far side down.
    v.targetL = g * std::min(1.0f, 1.0f - v.pan);
    v.targetR = g * std::min(1.0f, 1.0f + v.pan);
    if (immediate) {
        v.gainL = v.targetL;
        v.gainR = v.targetR;
        v.rampFrames = 0;
        return;
    }
    // The slope starts from the gains in force now, so a change made halfway through a ramp bends
    // it without a jump.
    v.rampFrames = rampLength_;
    v.rampL = (v.targetL - v.gainL) / rampLength_;
    v.rampR = (v.targetR - v.gainR) / rampLength_;
}

void Mixer::free(Voice& v) {
    v.state = State::Free;
    v.clip = nullptr;
}

VoiceId Mixer::start(const AudioClip* clip, float volume, float pitch, bool loop) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return {};
    Voice* slot = nullptr;
    for (Voice& v : voices_) {
        if (v.state == State::Free) {
            slot = &v;
            break;
        }
    }
    if (!slot) {
        // Every slot busy: give up the oldest one-shot, or else the oldest voice.
        auto older = [](const Voice& a, const Voice& b) {
            // One-shots order before loops, so min_element reaches a loop only when no one-shot is
            // left.
            if (a.loop != b.loop) return !a.loop;
            return a.startOrder < b.startOrder;
        };
        slot = &*std::min_element(voices_.begin(), voices_.end(), older);
    }
    Voice& v = *slot;
    v.clip = clip;
    v.state = State::Playing;
    v.loop = loop;
    // Raising the generation cuts off any id that still names the slot's previous voice.
    ++v.generation;
    v.startOrder = ++startCounter_;
    v.pos = 0;
    v.pausedAt = 0;
    v.volume = sanitize(volume, 0.0f, 16.0f);
    v.pan = 0;
    // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mix steps
    // by 0.5. The lower pitch bound keeps the step above zero.
    v.step = static_cast<double>(sanitize(pitch, kMinPitch, kMaxPitch)) * clip->sampleRate / sampleRate_;
    // Clips begin at silence, so the first sample needs no ramp: a pop keeps
    // its snap.
    retarget(v, true);
    const size_t slotIndex = static_cast<size_t>(&v - voices_.data());
    return VoiceId{(v.generation << kSlotBits) | slotIndex};
}

void Mixer::stop(VoiceId id) {
    Voice* v = find(id);
    if (!v) return;
    // A paused voice is already silent and mix() skips it, so a fade would never run to its end;
    // the slot is freed at once.
    if (v->state == State::Paused) {
        free(*v);
        return;
    }
    v->state = State::Stopping;
    ++v->generation;  // the id is spent now, while the tail fades out
    retarget(*v, false);
}

void Mixer::stopAll() {
    for (Voice& v : voices_) {
        if (v.state == State::Free) continue;
        stop(VoiceId{(v.generation << kSlotBits) | static_cast<size_t>(&v - voices_.data())});
    }
}

void Mixer::setPaused(VoiceId id, bool pause) {
    Voice* v = find(id);
    if (!v) return;
    if (pause && v->state == State::Playing) {
        // The place is noted before the fade, which moves pos on while it runs.
        v->pausedAt = v->pos;
        v->state = State::Pausing;
        retarget(*v, false);
    } else if (!pause && (v->state == State::Paused || v->state == State::Pausing)) {
        // Resuming from a full pause goes back to the pause point and ramps
        // up; resuming during the fade-out simply turns the fade round.
        if (v->state == State::Paused) v->pos = v->pausedAt;
        v->state = State::Playing;
        retarget(*v, false);
    }
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (Voice* v = find(id)) {
        v->volume = sanitize(volume, 0.0f, 16.0f);
        retarget(*v, false);
    }
}

void Mixer::setPitch(VoiceId id, float pitch) {
    if (Voice* v = find(id))
        v->step = static_cast<double>(sanitize(pitch, kMinPitch, kMaxPitch)) * v->clip->sampleRate / sampleRate_;
}

void Mixer::setPan(VoiceId id, float pan) {
    if (Voice* v = find(id)) {
        v->pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        retarget(*v, false);
    }
}

void Mixer::setLoop(VoiceId id, bool loop) {
    // The flag is read when the position reaches the clip's end, so a loop switched off plays its
    // current turn out.
    if (Voice* v = find(id)) v->loop = loop;
}

void Mixer::setMasterVolume(float volume) { master_ = sanitize(volume, 0.0f, 16.0f); }

bool Mixer::playing(VoiceId id) const {
    const Voice* v = find(id);
    return v && v->state == State::Playing;
}

bool Mixer::paused(VoiceId id) const {
    const Voice* v = find(id);
    return v && (v->state == State::Paused || v->state == State::Pausing);
}

double Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    if (!v) return 0.0;
    // During the fade into a pause this already reports the pause point, in step with paused().
    const double pos = (v->state == State::Playing) ? v->pos : v->pausedAt;
    return pos / v->clip->sampleRate;
}

int Mixer::busyVoices() const {
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.state != State::Free; }));
}

// Adds one voice into the block, reading between neighbouring samples. On entry pos lies inside
// the clip, and the end check after each step keeps it there, so s[idx] is a valid read.
void Mixer::mixVoice(Voice& v, float* out, int frames) {
    const float* s = v.clip->samples.data();
    const size_t n = v.clip->samples.size();
    const double length = static_cast<double>(n);
    double pos = v.pos;
    float gl = v.gainL, gr = v.gainR;
    int i = 0;
    while (i < frames) {
        // Ramp frames first, one at a time; then the steady stretch runs with
        // fixed gains.
        const bool ramping = v.rampFrames > 0;
        const int run = ramping ? 1 : frames - i;
        for (int k = 0; k < run; ++k, ++i) {
            const size_t idx = static_cast<size_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(idx));
            const float a = s[idx];
            // The last sample blends towards the first one in a loop, which hides the seam, and
            // towards silence otherwise.
            const float b = idx + 1 < n ? s[idx + 1] : (v.loop ? s[0] : 0.0f);
            const float x = a + (b - a) * frac;
            out[2 * i] += x * gl;
            out[2 * i + 1] += x * gr;
            pos += v.step;
            if (pos >= length) {
                if (!v.loop) {
                    free(v);
                    return;
                }
                // fmod rather than one subtraction, because a large step can pass a very short
                // clip several times.
                pos = std::fmod(pos, length);
            }
        }
        if (ramping) {
            gl += v.rampL;
            gr += v.rampR;
            if (--v.rampFrames == 0) {
                // Snapping to the targets removes the rounding error gathered over the ramp's
                // additions.
                gl = v.targetL;
                gr = v.targetR;
                if (v.state == State::Stopping) {
                    free(v);
                    return;
                }
                if (v.state == State::Pausing) {
                    v.state = State::Paused;
                    break;
                }
            }
        }
    }
    v.pos = pos;
    v.gainL = gl;
    v.gainR = gr;
}

void Mixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    for (Voice& v : voices_) {
        if (v.state == State::Free || v.state == State::Paused) continue;
        mixVoice(v, out, frames);
    }
    // The envelope carries over between calls, so limiting does not depend on where blocks are
    // split.
    float env = limiterEnv_;
    for (int i = 0; i < frames; ++i) {
        float l = out[2 * i] * master_, r = out[2 * i + 1] * master_;
        // Both sides share one peak and one gain, so limiting does not shift the stereo balance. A
        // steady peak of 1.8 settles at a gain of 0.5.
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float coef = peak > env ? limiterAttack_ : limiterRelease_;
        env = peak + coef * (env - peak);
        if (env > kLimitThreshold) {
            const float g = kLimitThreshold / env;
            l *= g;
            r *= g;
        }
        // The envelope needs a moment to follow a sudden rise, so peaks that get past the gain are
        // bent here.
        out[2 * i] = softClip(l);
        out[2 * i + 1] = softClip(r);
    }
    limiterEnv_ = env;
}

}  // namespace fb
