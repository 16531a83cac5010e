// Knives and blades through sand, vegetables, soap and pipes, and the
// scrubbing sponge.
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

Buffer scrape(Rng& rng) {
    const double length = 0.55;
    // Stick-slip: the edge catches and lets go about ninety times a second.
    Buffer e(frames(length), 0.0f);
    // Gaps run from 8.9 to 13.3 ms, so about fifty clicks of uneven strength fill the 0.55 s; the
    // irregular spacing keeps them from fusing into a steady tone.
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
        // flutter.next() moves on with every call, so it must be called once per sample, in order.
        out[i] *= static_cast<float>(hump(t, 0.12, length) * (0.75 + 0.25 * flutter.next()));
    }
    return out;
}

Buffer chop(Rng& rng) {
    Buffer out;
    // Higher modes are weaker and shorter, so the knock starts bright and leaves the 185 Hz body
    // ringing longest.
    addModes(out, 0.0, {{185, 1.0, 0.045, 0.4, 0.008}, {610, 0.5, 0.025}, {1380, 0.3, 0.012}, {2900, 0.15, 0.006}},
             rng);
    // A 30 ms high click and a 150 ms low thud start together with the modes, so that the three
    // fuse into one hit.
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
    // The centre frequency starts near 4200 and falls towards 1900, and the power of 1.5 narrows
    // the swell: a level of 0.5 becomes about 0.35.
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
    // Both bands filter the same impulses, so each fracture sounds around 2600 and 5200 Hz at once
    // instead of as two separate ticks.
    Buffer out = filtered(e, Filter::Band, 2600.0, 1.3);
    addAt(out, filtered(e, Filter::Band, 5200.0, 2.0), 0.0, 0.5);
    lowpassInPlace(out, 8000.0);
    addNoise(out, rng, 0.0, length, Filter::Low, fixed(700.0), 0.8,
             [&](double t) { return 0.35 * hump(t, 0.06, length); });
    // The knock lands at 0.33 s, before the cut ends at 0.4 s; padding to 0.48 s gives it room to
    // die away.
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
        // The power crowds the cracks towards the start: a draw of 0.5 lands at 0.15 s, not 0.25
        // s. None starts after 0.5 s, and by then the level factor has dropped to about 0.36.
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
    // The extra kLoopCrossfade is material past the loop point for closeLoop to blend over the
    // seam.
    const double loop = 2.0, length = loop + kLoopCrossfade;
    // Brightness and loudness both repeat every third of a second, so at 2 s they are back where
    // they began; another rate must keep strokes * loop whole.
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

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerClipRecipe("scrape", scrape);
    fb::registerClipRecipe("sand_cut", sandCut);
    fb::registerClipRecipe("chop", chop);
    fb::registerClipRecipe("slice", slice);
    fb::registerClipRecipe("soap_cut", soapCut);
    fb::registerClipRecipe("crunch", crunch);
    fb::registerClipRecipe("scrub_loop", scrubLoop);
    return true;
}();

}  // namespace
}  // namespace game
