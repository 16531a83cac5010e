// The ball toys' own sounds.
//
// "ball_slide": a marble running down a wooden chute for three seconds, its
// rumble growing as it picks up speed, then dropping into its cup with a
// hollow plonk.
#include <cmath>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/synth.hpp"

namespace game {
namespace {

using namespace fb::synth;

Buffer ballSlide(Rng& rng) {
    constexpr double kRun = 3.0, kLength = 3.6;
    Buffer out(static_cast<std::size_t>(frames(kLength)), 0.0f);
    Svf low1(240.0, 0.7), low2(240.0, 0.7), band(1400.0, 2.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = seconds(static_cast<int>(i));
        if (t > kRun) break;
        // The ball turns faster as it goes; the seam knocks with each turn.
        const double turns = 3.0 * t + 0.6 * t * t;
        const double seam = 1.0 + 0.3 * std::sin(kTwoPi * turns);
        const double env = rise(t, 0.25) * (0.45 + 0.25 * t / kRun) * (1.0 - smoothStep(t, kRun - 0.05, kRun));
        const float n = rng.noise();
        out[i] = static_cast<float>(env * seam * (0.9 * low2.lowpass(low1.lowpass(n)) + 0.05 * band.bandpass(n)));
    }
    // The plonk into the cup.
    addDampedSine(out, kRun, 0.5, 196.0, 0.0, 0.002, {{0.55, 0.09}, {0.2, 0.25}});
    addDampedSine(out, kRun, 0.3, 523.0, 0.0, 0.001, {{0.25, 0.04}});
    return out;
}

const bool kRegistered = [] {
    fb::registerClipRecipe("ball_slide", ballSlide);
    return true;
}();

}  // namespace
}  // namespace game
