// Wet sounds of the squeeze toys and slimes: a bed of noise through a
// wandering low resonance, with small air bubbles squeezed out of the goo.
#include <string>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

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

Buffer squish(int variant, Rng& rng) {
    switch (variant) {
        case 1: return squishTake({0.38, 1.0, 40, 0.3}, rng);
        case 2: return squishTake({0.50, 0.75, 30, 0.35}, rng);
        default: return squishTake({0.30, 1.3, 60, 0.25}, rng);
    }
}

Buffer squishLoop(Rng& rng) { return squishTake({2.0 + kLoopCrossfade, 1.0, 35, -1}, rng); }

Buffer slimeLoop(Rng& rng) { return squishTake({3.0 + kLoopCrossfade, 0.7, 24, -1}, rng); }

// Registered before main(), as behaviours are.
const bool registered = [] {
    for (int i = 1; i <= 3; ++i)
        fb::registerClipRecipe("squish" + std::to_string(i), [i](Rng& r) { return squish(i, r); });
    fb::registerClipRecipe("squish_loop", squishLoop);
    fb::registerClipRecipe("slime_loop", slimeLoop);
    return true;
}();

}  // namespace
}  // namespace game
