/*
 * Builds takes from gliding partials and filtered noise. The functions that add to a buffer go
 * through addPartial or addNoise, which grow it when needed, so layers may overlap. Phases and
 * noise come from the caller's Rng, so changing the number or order of draws alters whatever is
 * drawn afterwards.
 */
#include "engine/audio/sound_shapes.hpp"

namespace fb::synth {

void addModes(Buffer& out, double at, const std::vector<Mode>& modes, Rng& rng, double attack) {
    for (const Mode& m : modes) {
        if (m.freq >= 16000.0) continue;
        // Seven time constants past the attack the mode has decayed to exp(-7), about 0.0009 of
        // its peak, so stopping there leaves no audible step.
        addPartial(out, at, attack + 7.0 * m.tau,
                   [&](double t) { return m.freq * (1.0 + m.drop * expDecay(t, m.dropTau)); },
                   [&](double t) { return m.amp * attackDecay(t, attack, m.tau); }, rng.range(0, kTwoPi));
    }
}

float runFilter(Svf& f, Filter kind, float x) {
    switch (kind) {
        case Filter::Low: return f.lowpass(x);
        case Filter::High: return f.highpass(x);
        default: return f.bandpass(x);
    }
}

Buffer filtered(const Buffer& in, Filter kind, double hz, double q, double gain) {
    Svf f(hz, q);
    Buffer out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = static_cast<float>(gain * runFilter(f, kind, in[i]));
    return out;
}

void lowpassInPlace(Buffer& b, double hz, double q) {
    Svf f(hz, q);
    for (float& s : b) s = f.lowpass(s);
}

Wander::Wander(Rng& rng, double rateHz) : rng_(rng) {
    a_ = 1.0 - std::exp(-kTwoPi * rateHz / kSampleRate);
    // Low-passing white noise narrows its spread by sqrt(a / (2 - a));
    // scale it back to a standard deviation of 0.4.
    gain_ = 0.4 / (std::sqrt(1.0 / 3.0) * std::sqrt(a_ / (2.0 - a_)));
}

float Wander::next() {
    state_ += a_ * (rng_.noise() - state_);
    return static_cast<float>(std::clamp(state_ * gain_, -1.0, 1.0));
}

Buffer snapBody(const SnapShape& s, Rng& rng) {
    Buffer out;
    const double length = s.attack + 8.0 * s.tau;
    const double glideTau = s.tau * 0.9;
    // The pitch starts at s.freq and settles towards s.freq * (1 + s.glide): 400 Hz with a glide
    // of 0.5 ends near 600 Hz.
    auto freq = [&](double t) { return s.freq * (1.0 + s.glide * (1.0 - expDecay(t, glideTau))); };
    addPartial(out, 0.0, length, freq, [&](double t) { return attackDecay(t, s.attack, s.tau); });
    if (s.overtoneAmp > 0) {
        // Scaling freq(t) keeps the overtone's ratio to the body through the glide; its shorter
        // decay leaves the body purer as it rings.
        addPartial(out, 0.0, length, [&](double t) { return s.overtone * freq(t); },
                   [&](double t) { return s.overtoneAmp * attackDecay(t, s.attack, s.tau * 0.55); });
    }
    if (s.snap > 0) {
        addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(2600.0), 0.8,
                 [&](double t) { return 2.0 * s.snap * attackDecay(t, 0.0003, 0.0018); });
    }
    return out;
}

void addBreath(Buffer& out, Rng& rng, double at, double length, double amp, double centre) {
    // The swell takes 60% of the length and the fall 40%: a 0.2 s breath peaks at 0.12 s.
    addNoise(out, rng, at, length, Filter::Band, fixed(centre), 1.2,
             [&](double t) { return amp * hump(t, 0.6 * length, length); });
}

}  // namespace fb::synth
