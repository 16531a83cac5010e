// The plasma globe's crackle, a plant pulled out of its pot, and the oven's
// timer.
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/instruments.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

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
    addAt(out, snapBody({280, 0.85, 0.04, 0.35}, rng), 0.3, 0.9);
    Buffer dirt = filtered(impulses(rng, 0.3, [](double t) { return 150.0 * (1.0 - t / 0.3); }), Filter::Band, 1500.0,
                           1.0, 0.5);
    addAt(out, dirt, 0.36);
    padTo(out, 0.7);
    return out;
}

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerClipRecipe("zap_loop", zapLoop);
    fb::registerClipRecipe("pluck", pluck);
    fb::registerClipRecipe("ding", timerDing);
    return true;
}();

}  // namespace
}  // namespace game
