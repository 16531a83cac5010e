// The squishy toys' own sounds: the fidget ball's suction pop, the octopus's
// wet flip, and the creak of a rubber pipe bending.
#include <cmath>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/synth.hpp"

namespace game {
namespace {

using namespace fb::synth;

// A silicone dome sucked in: a short falling "thup" of a low tone with a puff
// of air that closes as the dome seals.
Buffer domePop(Rng& rng) {
    const double length = 0.22;
    Buffer out(frames(length), 0.0f);
    const double f0 = rng.range(300, 340);
    addPartial(out, 0.0, length, [&](double t) { return f0 * (0.55 + 0.45 * std::exp(-t / 0.025)); },
               [](double t) { return 0.9 * attackDecay(t, 0.002, 0.045); });
    addPartial(out, 0.0, length, [&](double t) { return 2.1 * f0 * (0.6 + 0.4 * std::exp(-t / 0.02)); },
               [](double t) { return 0.25 * attackDecay(t, 0.001, 0.02); });
    Svf air(1800, 1.2);
    for (int i = 0; i < int(out.size()); ++i) {
        const double t = seconds(i);
        air.set(2400 * std::exp(-t / 0.04) + 500, 1.2);
        out[i] += static_cast<float>(0.35 * attackDecay(t, 0.001, 0.018)) * air.bandpass(rng.noise());
    }
    return out;
}

// The octopus turning inside out: a slow wet squelch that bends upwards, the
// rubber letting go, then a soft flop.
Buffer octoFlip(Rng& rng) {
    const double length = 0.6;
    Buffer out(frames(length), 0.0f);
    Svf body(400, 3.0), flop(220, 2.0);
    for (int i = 0; i < int(out.size()); ++i) {
        const double t = seconds(i);
        body.set(350 + 900 * smoothStep(t, 0.0, 0.35), 3.5);
        const double wet = hump(t, 0.12, 0.42) * (0.7 + 0.3 * std::sin(kTwoPi * 23 * t));
        out[i] += static_cast<float>(wet) * body.bandpass(rng.noise());
        out[i] += static_cast<float>(0.9 * attackDecay(t - 0.42, 0.003, 0.05)) * flop.bandpass(rng.noise());
    }
    addPartial(out, 0.42, 0.16, [](double t) { return 140 - 60 * t / 0.16; },
               [](double t) { return 0.5 * attackDecay(t, 0.003, 0.04); });
    return out;
}

// A rubber pipe bending, as a loop: slow uneven stick-slip creaks through a
// warm resonance.
Buffer rubberBend(Rng& rng) {
    const double loop = 2.0, cross = 0.25;
    Buffer e(frames(loop + cross), 0.0f);
    double next = 0.0;
    while (next < loop + cross) {
        e[frames(next)] = static_cast<float>(rng.range(0.3, 1.0));
        next += rng.range(0.7, 1.4) / 38.0;
    }
    Svf res(700, 6.0), low(260, 2.0);
    Buffer out(e.size(), 0.0f);
    for (int i = 0; i < int(e.size()); ++i) {
        const double t = seconds(i);
        res.set(650 + 180 * std::sin(kTwoPi * 0.5 * t), 6.0);
        const float x = e[i] + 0.04f * rng.noise();
        out[i] = res.bandpass(x) + 0.6f * low.bandpass(x);
    }
    closeLoop(out, frames(loop));
    return out;
}

const bool registered = [] {
    fb::registerClipRecipe("dome_pop", domePop);
    fb::registerClipRecipe("octo_flip", octoFlip);
    fb::registerClipRecipe("rubber_bend_loop", rubberBend);
    return true;
}();

}  // namespace
}  // namespace game
