#include "engine/audio/instruments.hpp"

#include <algorithm>
#include <functional>

namespace fb::synth {
namespace {

// Highest partial worth synthesizing: above this it is inaudible or aliases.
constexpr double kTopFrequency = 16000.0;

struct Partial {
    double ratio, amp, tau;
};

// A struck body: damped sines that start together, each with its own decay.
void addStrike(Buffer& out, double f, const std::vector<Partial>& partials, double length, Rng& rng,
               double attack = 0.0015) {
    for (const Partial& p : partials) {
        if (f * p.ratio >= kTopFrequency) continue;
        addDampedSine(out, 0.0, length, f * p.ratio, rng.range(0, kTwoPi), attack, {{p.amp, p.tau}});
    }
}

// A short burst of filtered noise: the felt of a hammer or the tip of a mallet.
void addKnockNoise(Buffer& out, Rng& rng, double centreHz, double q, double amp, double tau) {
    Svf filter(centreHz, q);
    const int n = frames(tau * 8);
    if (static_cast<int>(out.size()) < n) out.resize(n, 0.0f);
    for (int i = 0; i < n; ++i) out[i] += static_cast<float>(amp * attackDecay(seconds(i), 0.0007, tau) *
                                                             filter.bandpass(rng.noise()));
}

}  // namespace

Buffer pianoNote(int midi, Rng& rng) {
    const double f = noteFrequency(midi);
    const double u = std::clamp((midi - 60) / 24.0, 0.0, 1.0);  // 0 at C4, 1 at C6
    const double length = 2.6 - 0.9 * u;
    const double tau = 1.5 - 0.75 * u;
    // The hammer meets the string a seventh of the way along: that harmonic
    // and its neighbours come out soft, as on a real piano.
    const double strike = 1.0 / 7.3;
    Buffer out;
    const int count = std::min(14, static_cast<int>(9000.0 / f));
    for (int n = 1; n <= count; ++n) {
        const double comb = std::fabs(std::sin(kPi * n * strike)) / std::sin(kPi * strike);
        const double amp = std::pow(n, -1.15 - 0.5 * u) * comb;
        const double tauN = tau / (1.0 + 0.35 * (n - 1));
        // Two strings a fraction of a cent apart give the slow beating that
        // keeps a held piano note alive; the fast then slow decay is the
        // string handing its energy to the soundboard.
        for (double cents : {-0.35, 0.35}) {
            const double fn = f * n * std::pow(2.0, cents / 1200.0);
            addDampedSine(out, 0.0, length, fn, rng.range(0, kTwoPi), 0.002,
                          {{0.5 * 0.72 * amp, tauN * 0.3}, {0.5 * 0.28 * amp, tauN * 1.7}});
        }
    }
    addKnockNoise(out, rng, std::min(2500.0, 5.0 * f), 0.7, 0.12, 0.006);
    fadeOut(out, 0.3);
    return out;
}

Buffer xylophoneNote(int midi, Rng& rng) {
    const double f = noteFrequency(midi);
    const double u = std::clamp((midi - 72) / 24.0, 0.0, 1.0);  // 0 at C5, 1 at C7
    const double tau = 0.5 - 0.25 * u;
    const double length = std::min(2.0, 5.0 * tau + 0.3);
    Buffer out;
    // Bars are tuned with their second mode on the twelfth (3f); the third
    // mode is not harmonic but dies within a few milliseconds, as the tick of
    // the mallet.
    // The fundamental fades fast, then lingers in the resonator tube: one
    // partial with two decays (two partials with their own phases would let
    // the sum's phase drift, and the pitch with it).
    addDampedSine(out, 0.0, length, f, rng.range(0, kTwoPi), 0.0008, {{0.75, tau * 0.5}, {0.25, tau * 1.6}});
    addStrike(out, f, {{3.0, 0.16, tau * 0.25}, {6.27, 0.06, 0.010}}, length, rng, 0.0008);
    addKnockNoise(out, rng, 2800.0, 0.9, 0.18, 0.0035);
    fadeOut(out, 0.2);
    return out;
}

Buffer toyNote(int midi, Rng& rng) {
    const double f = noteFrequency(midi);
    const double u = std::clamp((midi - 60) / 24.0, 0.0, 1.0);
    const double tau = 1.0 - 0.4 * u;
    const double length = 1.8 - 0.5 * u;
    Buffer out;
    // A plucked steel tine: a pure fundamental with a little second and third
    // harmonic, and two bright inharmonic modes that only colour the pluck.
    std::vector<Partial> tine{{1.0, 1.0, tau}, {2.0, 0.3, tau * 0.45}, {3.0, 0.1, tau * 0.25},
                              {5.93, 0.22, 0.018}, {13.34, 0.07, 0.006}};
    addStrike(out, f, tine, length, rng, 0.0012);
    // The toy organ's warble fades in once the pluck has passed.
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(static_cast<int>(i));
        out[i] *= static_cast<float>(1.0 + 0.14 * std::sin(kTwoPi * 5.5 * t) * smoothStep(t, 0.05, 0.35));
    }
    fadeOut(out, 0.25);
    return out;
}

Buffer handBell(Rng& rng) {
    const double f = noteFrequency(79);  // G5
    // Bell modes: hum, prime, minor-third tierce, quint, nominal and the
    // upper partials; the lower ones ring longest.
    const std::vector<Partial> modes{{0.5, 0.12, 3.2},  {1.0, 1.0, 2.4},   {1.183, 0.32, 1.7},
                                     {1.506, 0.22, 1.4}, {2.0, 0.42, 1.15}, {2.514, 0.16, 0.75},
                                     {2.662, 0.18, 0.65}, {3.011, 0.14, 0.5}, {4.166, 0.08, 0.32},
                                     {5.433, 0.05, 0.2}};
    const double length = 4.0;
    Buffer out;
    for (const Partial& m : modes) {
        // Each mode is a near-degenerate pair: the slow beat between them is
        // the warble of a ringing bell.
        const double beat = rng.range(0.6, 2.4);
        for (auto [df, share] : {std::pair{0.0, 0.6}, std::pair{beat, 0.4}}) {
            addDampedSine(out, 0.0, length, f * m.ratio + df, rng.range(0, kTwoPi), 0.001, {{m.amp * share, m.tau}});
        }
    }
    addKnockNoise(out, rng, 4200.0, 1.2, 0.08, 0.003);
    fadeOut(out, 0.7);
    return out;
}

Buffer timerDing(Rng& rng) {
    const double f = noteFrequency(84);  // C6
    const std::vector<Partial> modes{{1.0, 1.0, 0.9}, {2.0, 0.1, 0.45}, {2.756, 0.22, 0.3},
                                     {5.404, 0.07, 0.12}, {8.933, 0.025, 0.05}};
    const double length = 2.2;
    Buffer out;
    for (const Partial& m : modes) {
        for (auto [df, share] : {std::pair{0.0, 0.65}, std::pair{2.8, 0.35}}) {
            addDampedSine(out, 0.0, length, f * m.ratio + df, rng.range(0, kTwoPi), 0.001, {{m.amp * share, m.tau}});
        }
    }
    fadeOut(out, 0.4);
    return out;
}

}  // namespace fb::synth
