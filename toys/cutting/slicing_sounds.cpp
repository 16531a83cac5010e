// The machines' own sounds: the clank of a clamp or a blade hub coming to a
// stop, and the soft swish of the rotary blades. Registered by name so the
// scenes can use them like any other clip.
#include <cmath>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/synth.hpp"

namespace game {

namespace {

using namespace fb::synth;

// A short knock of steel on steel: a few inharmonic partials that die fast,
// under a low thump and a puff of filtered noise, kept soft rather than harsh.
Buffer clank(Rng& rng) {
    Buffer out;
    const double partials[] = {410.0, 987.0, 1630.0, 2390.0};
    const double gains[] = {1.0, 0.55, 0.3, 0.16};
    for (int i = 0; i < 4; ++i) {
        const double f = partials[i] * rng.range(0.98, 1.02);
        addDampedSine(out, 0.0, 0.45, f, rng.range(0.0, kTwoPi), 0.002, {{gains[i], 0.06 / (1 + 0.6 * i)}});
    }
    addPartial(out, 0.0, 0.2, [](double t) { return 95.0 - 40.0 * t; },
               [](double t) { return 0.7 * attackDecay(t, 0.003, 0.04); });
    OnePole soft(3500.0);
    for (int i = 0; i < frames(0.03); ++i)
        out[static_cast<std::size_t>(i)] += 0.25f * soft.lowpass(rng.noise()) * static_cast<float>(expDecay(seconds(i), 0.008));
    padTo(out, 0.45);
    return out;
}

// Air pushed by a row of blades: band-passed noise that sweeps up and back down
// over the swing, with a faint hum of the shaft beneath.
Buffer swish(Rng& rng) {
    const double length = 1.0;
    Buffer out(static_cast<std::size_t>(frames(length)), 0.0f);
    Svf band(900.0, 1.2);
    for (int i = 0; i < frames(length); ++i) {
        const double t = seconds(i);
        band.set(700.0 + 1900.0 * hump(t, 0.45, length), 1.2);
        out[static_cast<std::size_t>(i)] = 0.6f * band.bandpass(rng.noise()) * static_cast<float>(hump(t, 0.4, length));
    }
    addPartial(out, 0.0, length, [](double) { return 120.0; },
               [length](double t) { return 0.12 * hump(t, 0.3, length); });
    return out;
}

const bool kRegistered = [] {
    fb::registerClipRecipe("clank", clank);
    fb::registerClipRecipe("blade_swish", swish);
    return true;
}();

}  // namespace

}  // namespace game
