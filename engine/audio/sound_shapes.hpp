#pragma once
// Shapes that untuned sounds are built from: struck modes, filtered noise
// whose centre may move, sparse clicks, a smoothly wandering value, a short
// gliding body with a snap, and a voice shaped by formants. The game's clip
// recipes compose these; the clip library fades, cleans and levels the take.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/synth.hpp"

namespace fb::synth {

// Extra samples a loop recipe makes past its loop point, for closeLoop.
inline constexpr double kLoopCrossfade = 0.15;

// A resonant mode of a struck object. `drop` bends the pitch down from
// (1 + drop) times `freq` in the first instants, as a soft body does while it
// is still being pressed.
struct Mode {
    double freq, amp, tau;
    double drop = 0.0;
    double dropTau = 0.01;
};

void addModes(Buffer& out, double at, const std::vector<Mode>& modes, Rng& rng, double attack = 0.0005);

enum class Filter { Low, Band, High };

float runFilter(Svf& f, Filter kind, float x);

// Noise through a filter whose centre may move, shaped by an envelope.
// A band-pass alone falls off only 6 dB an octave, which leaves white noise
// hissing far above the band; band noise also goes through a low-pass a
// little above its centre.
template <class Centre, class Env>
void addNoise(Buffer& out, Rng& rng, double at, double length, Filter kind, Centre centre, double q, Env env) {
    Svf f(centre(0.0), q), top;
    const int first = frames(at), n = frames(length);
    if (static_cast<int>(out.size()) < first + n) out.resize(first + n, 0.0f);
    for (int i = 0; i < n; ++i) {
        const double t = seconds(i);
        if ((i & 15) == 0) {
            const double c = centre(t);
            f.set(c, q);
            top.set(std::min(2.5 * c, 12000.0), 0.707);
        }
        float y = runFilter(f, kind, rng.noise());
        if (kind == Filter::Band) y = top.lowpass(y);
        out[first + i] += static_cast<float>(env(t) * y);
    }
}

// A filter centre that does not move.
inline auto fixed(double hz) {
    return [hz](double) { return hz; };
}

// Sparse clicks of random size and sign: `rate(t)` per second.
template <class Rate>
Buffer impulses(Rng& rng, double length, Rate rate, double minAmp = 0.2) {
    Buffer e(frames(length), 0.0f);
    for (size_t i = 0; i < e.size(); ++i) {
        const double p = rate(seconds(static_cast<int>(i))) / kSampleRate;
        if (rng.uniform() < p) {
            const double a = rng.range(minAmp, 1.0);
            e[i] = static_cast<float>(rng.uniform() < 0.5 ? -a : a);
        }
    }
    return e;
}

Buffer filtered(const Buffer& in, Filter kind, double hz, double q, double gain = 1.0);
void lowpassInPlace(Buffer& b, double hz, double q = 0.707);

// A smoothly wandering value in [-1, 1], for flutter and jitter.
class Wander {
public:
    Wander(Rng& rng, double rateHz);
    float next();

private:
    Rng& rng_;
    double a_, gain_, state_ = 0.0;
};

// A soft body snapping through: a short pitched body that glides by `glide`
// (relative) as it settles, with a snap of noise on top.
struct SnapShape {
    double freq, glide, tau, snap, overtone = 2.0, overtoneAmp = 0.15, attack = 0.0006;
};
Buffer snapBody(const SnapShape& s, Rng& rng);

// Voiced sound: a harmonic source shaped by formant resonances, each harmonic
// weighted by the vocal tract's response at its frequency, so the vowel holds
// while the pitch glides.
struct Formant {
    double freq, bandwidth, gain;
};

template <class Pitch, class Amp>
void addVoice(Buffer& out, double at, double length, Pitch f0, Amp amp, const std::vector<Formant>& formants,
              Rng& rng) {
    const int first = frames(at), n = frames(length);
    if (static_cast<int>(out.size()) < first + n) out.resize(first + n, 0.0f);
    constexpr int kHarmonics = 14;
    double phase[kHarmonics];
    for (double& p : phase) p = rng.range(0, kTwoPi);
    Wander jitter(rng, 25.0);
    for (int i = 0; i < n; ++i) {
        const double t = seconds(i);
        const double f = f0(t) * (1.0 + 0.006 * jitter.next());
        const double a = amp(t);
        double s = 0;
        for (int k = 0; k < kHarmonics; ++k) {
            const double fk = f * (k + 1);
            if (fk < 7000.0) {
                double tract = 0.015;
                for (const Formant& fm : formants) {
                    const double d = (fk - fm.freq) / (0.5 * fm.bandwidth);
                    tract += fm.gain / (1.0 + d * d);
                }
                s += tract / (k + 1) * std::sin(phase[k]);
            }
            phase[k] += kTwoPi * fk / kSampleRate;
            if (phase[k] > kTwoPi) phase[k] -= kTwoPi;
        }
        out[first + i] += static_cast<float>(a * s);
    }
}

// A breath of "h": noise shaped around the vowel's upper formants.
void addBreath(Buffer& out, Rng& rng, double at, double length, double amp, double centre);

}  // namespace fb::synth
