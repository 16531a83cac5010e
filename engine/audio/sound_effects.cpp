#include "engine/audio/sound_effects.hpp"

#include <algorithm>

namespace fb::synth {
namespace {

// A resonant mode of a struck object. `drop` bends the pitch down from
// (1 + drop) times `freq` in the first instants, as a soft body does while it
// is still being pressed.
struct Mode {
    double freq, amp, tau;
    double drop = 0.0;
    double dropTau = 0.01;
};

void addModes(Buffer& out, double at, const std::vector<Mode>& modes, Rng& rng, double attack = 0.0005) {
    for (const Mode& m : modes) {
        if (m.freq >= 16000.0) continue;
        addPartial(out, at, attack + 7.0 * m.tau,
                   [&](double t) { return m.freq * (1.0 + m.drop * expDecay(t, m.dropTau)); },
                   [&](double t) { return m.amp * attackDecay(t, attack, m.tau); }, rng.range(0, kTwoPi));
    }
}

enum class Filter { Low, Band, High };

float run(Svf& f, Filter kind, float x) {
    switch (kind) {
        case Filter::Low: return f.lowpass(x);
        case Filter::High: return f.highpass(x);
        default: return f.bandpass(x);
    }
}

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
        float y = run(f, kind, rng.noise());
        if (kind == Filter::Band) y = top.lowpass(y);
        out[first + i] += static_cast<float>(env(t) * y);
    }
}

auto fixed(double hz) {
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

Buffer filtered(const Buffer& in, Filter kind, double hz, double q, double gain = 1.0) {
    Svf f(hz, q);
    Buffer out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(gain * run(f, kind, in[i]));
    return out;
}

void lowpassInPlace(Buffer& b, double hz, double q = 0.707) {
    Svf f(hz, q);
    for (float& s : b) s = f.lowpass(s);
}

// A smoothly wandering value in [-1, 1], for flutter and jitter.
class Wander {
public:
    Wander(Rng& rng, double rateHz) : rng_(rng) {
        a_ = 1.0 - std::exp(-kTwoPi * rateHz / kSampleRate);
        // Low-passing white noise narrows its spread by sqrt(a / (2 - a));
        // scale it back to a standard deviation of 0.4.
        gain_ = 0.4 / (std::sqrt(1.0 / 3.0) * std::sqrt(a_ / (2.0 - a_)));
    }
    float next() {
        state_ += a_ * (rng_.noise() - state_);
        return static_cast<float>(std::clamp(state_ * gain_, -1.0, 1.0));
    }

private:
    Rng& rng_;
    double a_, gain_, state_ = 0.0;
};

// A rubber bubble snapping through: a short pitched body that glides by
// `glide` (relative) as it settles, with a snap of noise on top.
struct PopShape {
    double freq, glide, tau, snap, overtone = 2.0, overtoneAmp = 0.15, attack = 0.0006;
};

Buffer popBody(const PopShape& s, Rng& rng) {
    Buffer out;
    const double length = s.attack + 8.0 * s.tau;
    const double glideTau = s.tau * 0.9;
    auto freq = [&](double t) { return s.freq * (1.0 + s.glide * (1.0 - expDecay(t, glideTau))); };
    addPartial(out, 0.0, length, freq, [&](double t) { return attackDecay(t, s.attack, s.tau); });
    if (s.overtoneAmp > 0) {
        addPartial(out, 0.0, length, [&](double t) { return s.overtone * freq(t); },
                   [&](double t) { return s.overtoneAmp * attackDecay(t, s.attack, s.tau * 0.55); });
    }
    if (s.snap > 0) {
        addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(2600.0), 0.8,
                 [&](double t) { return 2.0 * s.snap * attackDecay(t, 0.0003, 0.0018); });
    }
    return out;
}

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
void addBreath(Buffer& out, Rng& rng, double at, double length, double amp, double centre) {
    addNoise(out, rng, at, length, Filter::Band, fixed(centre), 1.2,
             [&](double t) { return amp * hump(t, 0.6 * length, length); });
}

}  // namespace

// --- pops -----------------------------------------------------------------

Buffer pop(int variant, Rng& rng) {
    switch (variant) {
        case 1: return popBody({520, 0.35, 0.030, 0.25}, rng);                  // round, rising
        case 2: return popBody({820, -0.22, 0.022, 0.30, 2.0, 0.25}, rng);      // tight, falling
        case 3: return popBody({340, 0.20, 0.045, 0.15, 2.3, 0.22}, rng);       // hollow plop
        case 4: {                                                               // double pop
            Buffer out = popBody({560, 0.30, 0.020, 0.25}, rng);
            addAt(out, popBody({660, 0.30, 0.018, 0.22}, rng), 0.09, 0.7);
            return out;
        }
        case 5: return popBody({1150, 0.15, 0.016, 0.45, 2.0, 0.2}, rng);       // bright snap
        default: return popBody({250, 0.70, 0.065, 0.10, 2.0, 0.1}, rng);       // deep bloop
    }
}

Buffer softPop(Rng& rng) {
    Buffer out = popBody({430, 0.20, 0.040, 0.0, 2.0, 0.05, 0.004}, rng);
    lowpassInPlace(out, 2000.0);
    return out;
}

// --- clicks ---------------------------------------------------------------

Buffer click(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{2900, 1.0, 0.004}, {4700, 0.5, 0.0025}, {1700, 0.35, 0.006}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(3500.0), 1.0,
             [](double t) { return 0.4 * attackDecay(t, 0.0002, 0.0015); });
    padTo(out, 0.06);
    return out;
}

Buffer click2(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{1250, 1.0, 0.008}, {2650, 0.45, 0.005}, {560, 0.3, 0.012}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(2000.0), 1.0,
             [](double t) { return 0.3 * attackDecay(t, 0.0002, 0.002); });
    padTo(out, 0.1);
    return out;
}

Buffer tick(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{4200, 1.0, 0.0022}, {6400, 0.4, 0.0015}, {2100, 0.25, 0.003}}, rng, 0.0003);
    addNoise(out, rng, 0.0, 0.01, Filter::Band, fixed(5000.0), 1.0,
             [](double t) { return 0.3 * attackDecay(t, 0.0002, 0.001); });
    padTo(out, 0.035);
    return out;
}

Buffer lockClick(Rng& rng) {
    Buffer out;
    // The latch slips first, then the bolt lands.
    addModes(out, 0.0, {{3100, 0.45, 0.003}, {5200, 0.2, 0.002}}, rng);
    addModes(out, 0.045, {{2150, 1.0, 0.012}, {3420, 0.6, 0.009}, {5630, 0.35, 0.006}, {420, 0.5, 0.02}}, rng);
    addNoise(out, rng, 0.045, 0.02, Filter::Band, fixed(2500.0), 1.0,
             [](double t) { return 0.35 * attackDecay(t, 0.0002, 0.002); });
    padTo(out, 0.2);
    return out;
}

Buffer unlockClick(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{2600, 0.6, 0.004}, {4100, 0.25, 0.003}}, rng);
    addNoise(out, rng, 0.012, 0.08, Filter::Band, [](double t) { return 2500.0 + 1500.0 * t / 0.08; }, 2.0,
             [](double t) { return 0.25 * hump(t, 0.05, 0.08); });
    addModes(out, 0.1, {{3300, 1.0, 0.010}, {5100, 0.5, 0.007}, {1650, 0.4, 0.012}, {700, 0.3, 0.02}}, rng);
    padTo(out, 0.27);
    return out;
}

// --- squishes -------------------------------------------------------------

namespace {

struct SquishShape {
    double length;     // seconds of sound
    double pitch;      // scales every frequency: lower is gooier
    double bubbles;    // per second at full swell
    double swellPeak;  // where the swell peaks, fraction of the length; < 0 for a loop
};

// Wet sounds: a bed of noise through a wandering low resonance, with small
// air bubbles squeezed out of the goo (short rising sines) on top.
Buffer squishTake(const SquishShape& s, Rng& rng) {
    const bool loop = s.swellPeak < 0;
    // Loops swell with sines whose periods divide the loop length, so both
    // sides of the seam have the same level.
    const double loopLength = s.length - kLoopCrossfade;
    auto swell = [&](double t) {
        if (!loop) return hump(t, s.swellPeak * s.length, s.length);
        const double w = kTwoPi / loopLength;
        return 0.7 + 0.2 * std::sin(w * t) + 0.1 * std::sin(3.0 * w * t + 1.0);
    };
    Buffer out;
    Wander wander(rng, 6.0);
    Svf body, air;
    const int n = frames(s.length);
    out.resize(n, 0.0f);
    for (int i = 0; i < n; ++i) {
        const double t = seconds(i);
        if ((i & 15) == 0) {
            body.set(s.pitch * (520.0 + 260.0 * wander.next()), 1.6);
            air.set(1800.0 * s.pitch, 0.7);
        }
        out[i] = static_cast<float>(0.5 * swell(t) * air.lowpass(body.bandpass(rng.noise())));
    }
    const int count = static_cast<int>(s.bubbles * s.length);
    for (int b = 0; b < count; ++b) {
        const double at = rng.range(0.0, s.length - 0.02);
        const double f = s.pitch * rng.range(260.0, 720.0);
        const double up = rng.range(0.3, 0.8);
        const double tau = rng.range(0.006, 0.014) / std::sqrt(s.pitch);
        const double amp = 0.35 * rng.range(0.4, 1.0) * swell(at);
        addPartial(out, at, std::min(8.0 * tau, s.length - at),
                   [&](double t) { return f * (1.0 + up * (1.0 - expDecay(t, tau))); },
                   [&](double t) { return amp * attackDecay(t, 0.0015, tau); });
    }
    if (loop) closeLoop(out, frames(loopLength));
    return out;
}

}  // namespace

Buffer squish(int variant, Rng& rng) {
    switch (variant) {
        case 1: return squishTake({0.38, 1.0, 40, 0.3}, rng);
        case 2: return squishTake({0.50, 0.75, 30, 0.35}, rng);
        default: return squishTake({0.30, 1.3, 60, 0.25}, rng);
    }
}

Buffer squishLoop(Rng& rng) { return squishTake({2.0 + kLoopCrossfade, 1.0, 35, -1}, rng); }

Buffer slimeLoop(Rng& rng) { return squishTake({3.0 + kLoopCrossfade, 0.7, 24, -1}, rng); }

// --- cutting and scraping -------------------------------------------------

Buffer scrape(Rng& rng) {
    const double length = 0.55;
    // Stick-slip: the edge catches and lets go about ninety times a second.
    Buffer e(frames(length), 0.0f);
    double next = 0.0;
    while (next < length) {
        e[frames(next)] = static_cast<float>(rng.range(0.4, 1.0));
        next += rng.range(0.8, 1.2) / 90.0;
    }
    for (float& s : e) s += 0.15f * rng.noise();
    Buffer out = filtered(e, Filter::Band, 1900.0, 4.0);
    addAt(out, filtered(e, Filter::Band, 3300.0, 5.0), 0.0, 0.6);
    lowpassInPlace(out, 6000.0);
    for (size_t i = 0; i < out.size(); ++i) out[i] *= static_cast<float>(hump(seconds(int(i)), 0.15, length));
    return out;
}

Buffer sandCut(Rng& rng) {
    const double length = 0.7;
    Wander flutter(rng, 18.0);
    Buffer e = impulses(rng, length, [](double) { return 2500.0; });
    Buffer out = filtered(e, Filter::Band, 3200.0, 0.9);
    lowpassInPlace(out, 7000.0);
    addNoise(out, rng, 0.0, length, Filter::Band, fixed(900.0), 0.7, [](double) { return 0.12; });
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(static_cast<int>(i));
        out[i] *= static_cast<float>(hump(t, 0.12, length) * (0.75 + 0.25 * flutter.next()));
    }
    return out;
}

Buffer chop(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{185, 1.0, 0.045, 0.4, 0.008}, {610, 0.5, 0.025}, {1380, 0.3, 0.012}, {2900, 0.15, 0.006}},
             rng);
    addNoise(out, rng, 0.0, 0.03, Filter::High, fixed(2500.0), 0.7,
             [](double t) { return 0.5 * attackDecay(t, 0.0002, 0.003); });
    addNoise(out, rng, 0.0, 0.15, Filter::Low, fixed(500.0), 0.7,
             [](double t) { return 0.6 * attackDecay(t, 0.0005, 0.02); });
    padTo(out, 0.35);
    return out;
}

Buffer slice(Rng& rng) {
    const double length = 0.42;
    Buffer out;
    addNoise(out, rng, 0.0, length, Filter::Band, [](double t) { return 1900.0 + 2300.0 * expDecay(t, 0.15); }, 1.4,
             [&](double t) { return std::pow(hump(t, 0.08, length), 1.5); });
    addNoise(out, rng, 0.0, length, Filter::Low, fixed(1000.0), 0.7,
             [&](double t) { return 0.25 * hump(t, 0.1, length); });
    return out;
}

Buffer soapCut(Rng& rng) {
    const double length = 0.4;
    // Crisp little fractures in the waxy bar, over a soft body.
    Buffer e = impulses(rng, length, [&](double t) { return 1500.0 * hump(t, 0.05, length); });
    Buffer out = filtered(e, Filter::Band, 2600.0, 1.3);
    addAt(out, filtered(e, Filter::Band, 5200.0, 2.0), 0.0, 0.5);
    lowpassInPlace(out, 8000.0);
    addNoise(out, rng, 0.0, length, Filter::Low, fixed(700.0), 0.8,
             [&](double t) { return 0.35 * hump(t, 0.06, length); });
    addModes(out, 0.33, {{210, 0.35, 0.02}, {540, 0.15, 0.01}}, rng);
    padTo(out, 0.48);
    return out;
}

Buffer crunch(Rng& rng) {
    const double length = 0.55;
    Buffer out;
    addModes(out, 0.0, {{120, 0.8, 0.05, 0.3, 0.01}}, rng);
    addNoise(out, rng, 0.0, 0.3, Filter::Low, fixed(600.0), 0.7,
             [](double t) { return 0.5 * attackDecay(t, 0.001, 0.06); });
    // Cracks come thick at first, then thin out as the pipe gives way.
    for (int c = 0; c < 45; ++c) {
        const double at = (length - 0.05) * std::pow(rng.uniform(), 1.7);
        const double amp = rng.range(0.3, 1.0) * (1.0 - 0.7 * at / length);
        const double f = rng.range(700.0, 4200.0);
        addModes(out, at, {{f, 0.5 * amp, rng.range(0.0015, 0.006)}, {f * rng.range(1.4, 2.2), 0.25 * amp, 0.002}},
                 rng, 0.0002);
    }
    padTo(out, length + 0.05);
    return out;
}

Buffer scrubLoop(Rng& rng) {
    const double loop = 2.0, length = loop + kLoopCrossfade;
    const double strokes = 3.0;  // back-and-forth per second; six fit the loop exactly
    Buffer out;
    // Brighter one way than the other, loudest mid-stroke.
    addNoise(out, rng, 0.0, length, Filter::Band,
             [&](double t) { return 1500.0 + 700.0 * std::cos(kTwoPi * strokes * t); }, 1.0,
             [&](double t) { return 0.35 + 0.65 * std::pow(std::fabs(std::sin(kPi * strokes * t)), 0.8); });
    Buffer foam = filtered(impulses(rng, length, [](double) { return 200.0; }), Filter::Band, 5000.0, 1.5, 0.2);
    addAt(out, foam, 0.0);
    closeLoop(out, frames(loop));
    return out;
}

// --- machines -------------------------------------------------------------

Buffer humLoop(Rng& rng) {
    const double loop = 2.0;
    // Noise first, closed into a loop, then the tone: every frequency below is
    // a multiple of 1/loop, so the tone repeats exactly at the seam.
    Buffer out;
    addNoise(out, rng, 0.0, loop + kLoopCrossfade, Filter::Low, fixed(400.0), 0.7, [](double) { return 0.1; });
    closeLoop(out, frames(loop));
    for (int n = 1; n <= 10; ++n) {
        const double amp = std::pow(n, -1.3) * (n <= 3 ? 1.0 : 0.7);
        addPartial(out, 0.0, loop, [n](double) { return 100.0 * n; }, [amp](double) { return 0.3 * amp; },
                   rng.range(0, kTwoPi));
    }
    // A slightly detuned twin gives the hum a slow half-hertz throb.
    addPartial(out, 0.0, loop, [](double) { return 100.5; }, [](double) { return 0.1; });
    out.resize(frames(loop));
    return out;
}

Buffer motor(Rng& rng) {
    const double length = 0.85;
    auto speed = [](double t) {
        return t < 0.45 ? smoothStep(t, 0.0, 0.25) : 1.0 - 0.65 * smoothStep(t, 0.45, 0.85);
    };
    auto f = [&](double t) { return 35.0 + 130.0 * speed(t); };
    Buffer out;
    for (int n = 1; n <= 12; ++n) {
        addPartial(out, 0.0, length, [&, n](double t) { return n * f(t); },
                   [&, n](double t) { return std::pow(n, -1.2) * (0.3 + 0.7 * speed(t)) * rise(t, 0.02); });
    }
    // The gearbox whine rides on the shaft speed.
    addPartial(out, 0.0, length, [&](double t) { return 6.0 * f(t) * 1.02; },
               [&](double t) { return 0.12 * speed(t); });
    addNoise(out, rng, 0.0, length, Filter::Low, fixed(2000.0), 0.7, [&](double t) { return 0.15 * speed(t); });
    fadeOut(out, 0.12);
    return out;
}

Buffer blade(Rng& rng) {
    const double length = 0.6;
    Buffer out;
    addNoise(out, rng, 0.0, length, Filter::Band,
             [](double t) {
                 return t < 0.25 ? 1800.0 + 3700.0 * t / 0.25 : 5500.0 - 2500.0 * smoothStep(t, 0.25, 0.55);
             },
             2.2, [&](double t) { return hump(t, 0.22, 0.55); });
    // The ring of the steel comes up as the swish passes.
    Buffer ring;
    addModes(ring, 0.0, {{2380, 0.35, 0.22}, {3910, 0.25, 0.16}, {6120, 0.15, 0.1}, {8450, 0.06, 0.06}}, rng, 0.03);
    addAt(out, ring, 0.18);
    padTo(out, length + 0.5);
    return out;
}

// --- knocks and hits ------------------------------------------------------

Buffer knock(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{235, 1.0, 0.028, 0.15}, {520, 0.55, 0.018}, {1080, 0.3, 0.01}, {2300, 0.12, 0.005}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(3000.0), 1.0,
             [](double t) { return 0.3 * attackDecay(t, 0.0002, 0.002); });
    padTo(out, 0.3);
    return out;
}

Buffer thud(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{62, 1.0, 0.07, 0.55, 0.02}, {180, 0.3, 0.04}}, rng, 0.002);
    addNoise(out, rng, 0.0, 0.2, Filter::Low, fixed(350.0), 0.7,
             [](double t) { return 0.5 * attackDecay(t, 0.001, 0.03); });
    padTo(out, 0.45);
    return out;
}

Buffer hammer(Rng& rng) {
    Buffer out;
    // A hollow plastic head: a bonk that drops in pitch as it squashes.
    addModes(out, 0.0, {{330, 1.0, 0.05, 0.33, 0.015}, {930, 0.4, 0.03}, {1500, 0.25, 0.02}, {140, 0.4, 0.04}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::High, fixed(3000.0), 0.7,
             [](double t) { return 0.25 * attackDecay(t, 0.0002, 0.003); });
    padTo(out, 0.45);
    return out;
}

Buffer boing(Rng& rng) {
    const double length = 1.0;
    // The spring wobbles eleven times a second, settling as it rises a little.
    auto f = [](double t) {
        return 210.0 * (1.0 + 0.55 * expDecay(t, 0.25) * std::sin(kTwoPi * 11.0 * t)) * (1.0 + 0.15 * t);
    };
    Buffer out;
    const double amps[] = {1.0, 0.35, 0.15};
    for (int n = 1; n <= 3; ++n) {
        addPartial(out, 0.0, length, [&, n](double t) { return n * f(t); },
                   [&, n](double t) { return amps[n - 1] * attackDecay(t, 0.003, 0.33 / n); }, rng.range(0, kTwoPi));
    }
    fadeOut(out, 0.15);
    return out;
}

Buffer pins(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{110, 0.6, 0.06}}, rng, 0.001);
    addNoise(out, rng, 0.0, 0.15, Filter::Low, fixed(900.0), 0.7,
             [](double t) { return 0.4 * attackDecay(t, 0.0005, 0.025); });
    // Hollow wooden pins knocking into each other: a burst, then stragglers.
    for (int p = 0; p < 14; ++p) {
        const double at = p < 5 ? rng.range(0.0, 0.12) : std::min(1.0, 0.1 + rng.range(0.0, 1.0) * rng.range(0.2, 0.9));
        const double amp = rng.range(0.5, 1.0) * expDecay(at, 0.5);
        const double f = rng.range(650.0, 1400.0), tau = rng.range(0.04, 0.09);
        addModes(out, at, {{f, amp, tau}, {f * 2.32, 0.45 * amp, tau * 0.5}, {f * 3.87, 0.2 * amp, tau * 0.3}}, rng);
        addNoise(out, rng, at, 0.01, Filter::Band, fixed(3000.0), 1.0,
                 [&](double t) { return 0.2 * amp * attackDecay(t, 0.0002, 0.0015); });
    }
    padTo(out, 1.3);
    fadeOut(out, 0.2);
    return out;
}

Buffer rollLoop(Rng& rng) {
    const double loop = 2.0, length = loop + kLoopCrossfade;
    Buffer out;
    // The ball's seam comes round four times a second; the loop holds eight turns.
    auto bump = [](double t) {
        return 1.0 + 0.35 * std::sin(kTwoPi * 4.0 * t) + 0.15 * std::sin(kTwoPi * 8.0 * t + 1.0);
    };
    Svf low1(260.0, 0.7), low2(260.0, 0.7);
    out.resize(frames(length), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<float>(0.8 * bump(seconds(static_cast<int>(i))) * low2.lowpass(low1.lowpass(rng.noise())));
    }
    Buffer grit = filtered(impulses(rng, length, [](double) { return 120.0; }), Filter::Band, 1800.0, 1.5, 0.12);
    lowpassInPlace(grit, 4000.0);
    addAt(out, grit, 0.0);
    closeLoop(out, frames(loop));
    return out;
}

// --- characters -----------------------------------------------------------

Buffer laugh(Rng& rng) {
    // "Hee-hee-hee": a small, high voice with bright child-like formants.
    const std::vector<Formant> ee{{480, 110, 1.0}, {2600, 260, 0.45}, {3500, 350, 0.25}};
    struct Syllable {
        double at, length, pitch, amp;
    };
    const Syllable syllables[] = {{0.03, 0.10, 620, 1.0},  {0.18, 0.10, 600, 0.95}, {0.32, 0.095, 585, 0.9},
                                  {0.45, 0.095, 560, 0.85}, {0.58, 0.10, 545, 0.8},  {0.73, 0.22, 530, 0.75}};
    Buffer out;
    for (const Syllable& s : syllables) {
        addBreath(out, rng, s.at - 0.03, 0.045, 0.12 * s.amp, 2600.0);
        const bool last = &s == &syllables[5];
        addVoice(out, s.at, s.length,
                 [&](double t) {
                     const double u = t / s.length;
                     return s.pitch * (1.0 + 0.07 * std::sin(kPi * u)) * (last ? 1.0 - 0.15 * u : 1.0);
                 },
                 [&](double t) { return s.amp * hump(t, 0.025, s.length); }, ee, rng);
    }
    padTo(out, 1.05);
    return out;
}

Buffer cry(Rng& rng) {
    // A short whimper: two sobs and a falling "uuuh".
    const std::vector<Formant> oo{{400, 120, 1.0}, {950, 160, 0.5}, {2700, 300, 0.15}};
    Buffer out;
    addVoice(out, 0.02, 0.2, [](double t) { return 560.0 + 300.0 * t - 600.0 * t * t; },
             [](double t) { return 0.8 * hump(t, 0.05, 0.2); }, oo, rng);
    addBreath(out, rng, 0.22, 0.06, 0.05, 1500.0);
    addVoice(out, 0.3, 0.18, [](double t) { return 540.0 - 200.0 * t; },
             [](double t) { return 0.75 * hump(t, 0.04, 0.18); }, oo, rng);
    addBreath(out, rng, 0.48, 0.07, 0.06, 1500.0);
    addVoice(out, 0.56, 0.6,
             [](double t) {
                 return (620.0 - 190.0 * smoothStep(t, 0.0, 0.6)) * (1.0 + 0.03 * std::sin(kTwoPi * 6.5 * t));
             },
             [](double t) { return hump(t, 0.08, 0.6) * (1.0 + 0.2 * std::sin(kTwoPi * 6.5 * t + 1.0)); }, oo, rng);
    padTo(out, 1.22);
    return out;
}

// --- air ------------------------------------------------------------------

Buffer whoosh(Rng& rng) {
    const double length = 0.6;
    Buffer out;
    addNoise(out, rng, 0.0, length, Filter::Band, [&](double t) { return 450.0 + 2200.0 * hump(t, 0.3, length); }, 1.1,
             [&](double t) { return std::pow(hump(t, 0.3, length), 1.5); });
    addNoise(out, rng, 0.0, length, Filter::Low, fixed(300.0), 0.7,
             [&](double t) { return 0.3 * hump(t, 0.3, length); });
    return out;
}

Buffer zapLoop(Rng& rng) {
    const double loop = 2.0, length = loop + kLoopCrossfade;
    const double w = kTwoPi / loop;
    // The flicker repeats with the loop, so the crackle's density matches at the seam.
    auto flicker = [w](double t) { return 0.6 + 0.25 * std::sin(3.0 * w * t) + 0.15 * std::sin(5.0 * w * t + 2.0); };
    Buffer crackle(frames(length), 0.0f);
    double at = rng.range(0.0, 0.1);
    while (at < length - 0.02) {
        const int sparks = 3 + rng.below(10);
        const double amp = rng.range(0.3, 1.0) * flicker(at);
        for (int s = 0; s < sparks; ++s) {
            const int i = frames(at + rng.range(0.0, 0.015));
            crackle[i] += static_cast<float>((rng.uniform() < 0.5 ? -amp : amp) * rng.range(0.3, 1.0));
        }
        at += rng.range(0.03, 0.2);
    }
    Buffer out = filtered(filtered(crackle, Filter::High, 2500.0, 0.7), Filter::Band, 5000.0, 0.7, 1.2);
    lowpassInPlace(out, 10000.0);
    addNoise(out, rng, 0.0, length, Filter::Band, fixed(4500.0), 0.7, [&](double t) { return 0.008 * flicker(t); });
    closeLoop(out, frames(loop));
    // A soft electric buzz underneath; its harmonics and flicker divide the loop.
    for (int n = 1; n <= 5; ++n) {
        addPartial(out, 0.0, loop, [n](double) { return 120.0 * n; },
                   [&, n](double t) { return 0.06 / n * flicker(t); }, rng.range(0, kTwoPi));
    }
    out.resize(frames(loop));
    return out;
}

Buffer pluck(Rng& rng) {
    Buffer out;
    // Roots tearing out of the soil, faster and faster, then the plant comes free.
    Buffer roots = impulses(rng, 0.3, [](double t) { return 300.0 + 5000.0 * t; });
    for (size_t i = 0; i < roots.size(); ++i) roots[i] *= static_cast<float>(0.4 + 0.6 * seconds(int(i)) / 0.3);
    Buffer tear = filtered(roots, Filter::Band, 1200.0, 1.2, 2.0);
    addAt(tear, filtered(roots, Filter::Band, 2600.0, 1.5, 1.0), 0.0);
    lowpassInPlace(tear, 5000.0);
    addAt(out, tear, 0.0);
    addNoise(out, rng, 0.0, 0.32, Filter::Low, fixed(400.0), 0.7,
             [](double t) { return 0.3 * hump(t, 0.28, 0.32); });
    addAt(out, popBody({280, 0.85, 0.04, 0.35}, rng), 0.3, 0.9);
    Buffer dirt = filtered(impulses(rng, 0.3, [](double t) { return 150.0 * (1.0 - t / 0.3); }), Filter::Band, 1500.0,
                           1.0, 0.5);
    addAt(out, dirt, 0.36);
    padTo(out, 0.7);
    return out;
}

}  // namespace fb::synth
