// Balls landing, bouncing, rolling and knocking pins over, and the air they
// push aside when thrown.
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

// Two low modes give the weight of the landing, and a short tap of noise held under 350 Hz gives
// the contact. Both start at 0, so they are heard as one blow.
Buffer thud(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{62, 1.0, 0.07, 0.55, 0.02}, {180, 0.3, 0.04}}, rng, 0.002);
    addNoise(out, rng, 0.0, 0.2, Filter::Low, fixed(350.0), 0.7,
             [](double t) { return 0.5 * attackDecay(t, 0.001, 0.03); });
    padTo(out, 0.45);
    return out;
}

Buffer boing(Rng& rng) {
    const double length = 1.0;
    // The spring wobbles eleven times a second, settling as it rises a little.
    auto f = [](double t) {
        // At t = 0 the sine is zero, so the tone starts at 210 Hz. The wobble fades with expDecay
        // while the last factor climbs to 1.15, which puts the centre at 241.5 Hz after one
        // second.
        return 210.0 * (1.0 + 0.55 * expDecay(t, 0.25) * std::sin(kTwoPi * 11.0 * t)) * (1.0 + 0.15 * t);
    };
    Buffer out;
    const double amps[] = {1.0, 0.35, 0.15};
    for (int n = 1; n <= 3; ++n) {
        // Each partial follows n times the same wobbling pitch, so the three stay in tune with one
        // another. Their decay times are 0.33, 0.165 and 0.11, so the upper ones die first and the
        // tone mellows.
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
        // The first five knocks fall within 0.12 s. For the other nine the product of two draws
        // leans towards small values, so they thin out with time: 0.5 times 0.4 puts a knock at
        // 0.3 s.
        const double at = p < 5 ? rng.range(0.0, 0.12) : std::min(1.0, 0.1 + rng.range(0.0, 1.0) * rng.range(0.2, 0.9));
        const double amp = rng.range(0.5, 1.0) * expDecay(at, 0.5);
        const double f = rng.range(650.0, 1400.0), tau = rng.range(0.04, 0.09);
        // The ratios 2.32 and 3.87 are not whole numbers, which keeps the knock woody instead of
        // sounding like a sung note. The higher modes are also weaker and shorter.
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
        // The two sines add up to at most 0.5, so the factor stays between 0.5 and 1.5 and never
        // turns the signal over. Both complete whole cycles in 2 s, so the rhythm meets itself
        // where the loop joins.
        return 1.0 + 0.35 * std::sin(kTwoPi * 4.0 * t) + 0.15 * std::sin(kTwoPi * 8.0 * t + 1.0);
    };
    // Two filters in series cut the highs more steeply than one. Each needs its own object because
    // it carries its state from sample to sample.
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

Buffer whoosh(Rng& rng) {
    const double length = 0.6;
    Buffer out;
    // The same hump drives the band's centre and the loudness, so the rush of air is brightest at
    // the moment it is loudest.
    addNoise(out, rng, 0.0, length, Filter::Band, [&](double t) { return 450.0 + 2200.0 * hump(t, 0.3, length); }, 1.1,
             [&](double t) { return std::pow(hump(t, 0.3, length), 1.5); });
    addNoise(out, rng, 0.0, length, Filter::Low, fixed(300.0), 0.7,
             [&](double t) { return 0.3 * hump(t, 0.3, length); });
    return out;
}

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerClipRecipe("thud", thud);
    fb::registerClipRecipe("boing", boing);
    fb::registerClipRecipe("pins", pins);
    fb::registerClipRecipe("roll_loop", rollLoop);
    fb::registerClipRecipe("whoosh", whoosh);
    return true;
}();

}  // namespace
}  // namespace game
