// The pipe machines: a mains hum, a motor spinning up and down, a blade
// swishing past.
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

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

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerClipRecipe("hum_loop", humLoop);
    fb::registerClipRecipe("motor", motor);
    fb::registerClipRecipe("blade", blade);
    return true;
}();

}  // namespace
}  // namespace game
