#pragma once
// Building blocks for the clip library's synthesized sounds: a seeded noise
// source, a sweepable filter, envelopes, partials, and the clean-up every clip
// gets before it is heard (fades, DC removal, loop closure).
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace fb::synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<float>;

int frames(double seconds);
double seconds(int frames);
// Equal temperament, A4 (MIDI 69) = 440 Hz.
double noteFrequency(int midi);

// Every clip draws from its own generator seeded from its name, so a clip is
// the same on every run and does not change when another clip is added.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    static Rng forName(std::string_view name);

    uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    float noise();                       // [-1, 1)
    int below(int n);                    // [0, n)

private:
    uint64_t state_;
};

// State-variable filter in the trapezoidal form: it stays stable and quiet
// when its frequency moves every sample, which the sweeps rely on.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Svf() { set(1000.0, 0.707); }
    Svf(double freqHz, double q) { set(freqHz, q); }
    void set(double freqHz, double q);
    Out process(float x);
    float lowpass(float x) { return process(x).low; }
    float highpass(float x) { return process(x).high; }
    // Band-pass with unity gain at the centre frequency.
    float bandpass(float x) { return process(x).band * static_cast<float>(k_); }

private:
    double k_ = 1.4, a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

class OnePole {
public:
    explicit OnePole(double cutoffHz = 1000.0) { set(cutoffHz); }
    void set(double cutoffHz);
    float lowpass(float x) { return state_ = static_cast<float>(state_ + a_ * (x - state_)); }
    float highpass(float x) { return x - lowpass(x); }

private:
    double a_ = 0;
    float state_ = 0;
};

// Envelopes, all of time in seconds.
inline double expDecay(double t, double tau) { return t < 0 ? 0.0 : std::exp(-t / tau); }
// Raised-cosine rise from 0 to 1 over `attack`, then 1.
double rise(double t, double attack);
// Raised-cosine rise over `attack`, then exponential decay.
double attackDecay(double t, double attack, double tau);
// Raised-cosine hump from 0 at t = 0 to 1 at t = peak and back to 0 at t = length.
double hump(double t, double peak, double length);
// 0 before t0, 1 after t1, smooth in between.
double smoothStep(double t, double t0, double t1);

// Adds a sine whose frequency and amplitude follow the given functions of
// time (seconds since `startSec`). Returns the final phase.
template <class FreqFn, class AmpFn>
double addPartial(Buffer& out, double startSec, double lengthSec, FreqFn freq, AmpFn amp,
                  double phase = 0.0) {
    const int first = frames(startSec);
    const int count = frames(lengthSec);
    if (static_cast<int>(out.size()) < first + count) out.resize(first + count, 0.0f);
    for (int i = 0; i < count; ++i) {
        const double t = seconds(i);
        out[first + i] += static_cast<float>(amp(t) * std::sin(phase));
        phase += kTwoPi * freq(t) / kSampleRate;
        if (phase > kTwoPi) phase -= kTwoPi;
    }
    return phase;
}

// One exponential decay of a damped sine: amp * exp(-t / tau).
struct Decay {
    double amp, tau;
};

// Adds a sine of fixed frequency whose amplitude rises over `attack` (raised
// cosine) and then follows the sum of `decays`. The tuned instruments are
// built of hundreds of these, so it runs on a rotating phasor and
// multiplicative decays rather than a sine and an exponential per sample.
void addDampedSine(Buffer& out, double startSec, double lengthSec, double freq, double phase, double attack,
                   std::initializer_list<Decay> decays);

// Adds `src` into `dst` starting at `atSec`, growing `dst` as needed.
void addAt(Buffer& dst, const Buffer& src, double atSec, double gain = 1.0);
void scale(Buffer& b, double gain);
// Zero-padded to at least `lengthSec`.
void padTo(Buffer& b, double lengthSec);

void fadeIn(Buffer& b, double sec);
void fadeOut(Buffer& b, double sec);
// Takes out sub-audio drift (a zero-phase 15 Hz high-pass). Run it before
// the fades: it moves the ends.
void removeDrift(Buffer& b);
// Takes out what DC is left in the shape of a sine window, so ends that were
// faded to zero stay there.
void removeMeanKeepingEdges(Buffer& b);
// Turns `loopFrames + crossfade` samples into a seamless loop of `loopFrames`:
// the tail past the loop point is cross-faded (equal power, right for noise;
// tones that must repeat exactly are added after closing) into the start.
// Also takes out the mean, which a loop may do without touching its seam.
void closeLoop(Buffer& b, int loopFrames);

}  // namespace fb::synth
