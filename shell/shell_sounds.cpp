// The small plastic clicks and ticks of buttons and dials.
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

// Layers three short modes and a burst of band noise, both starting at 0. The noise stays shorter
// and quieter than the modes, so it only colours the attack: its envelope peaks near 0.4 against
// the first mode's 1.0.
Buffer click(Rng& rng) {
    Buffer out;
    addModes(out, 0.0, {{2900, 1.0, 0.004}, {4700, 0.5, 0.0025}, {1700, 0.35, 0.006}}, rng);
    addNoise(out, rng, 0.0, 0.02, Filter::Band, fixed(3500.0), 1.0,
             [](double t) { return 0.4 * attackDecay(t, 0.0002, 0.0015); });
    // Padding comes last, once both layers have written into `out`; the 0.06 leaves room beyond
    // the noise's 0.02 for the modes to die away.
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

// Registered before main(), as behaviours are.
const bool registered = [] {
    // The string is the name the recipe is registered under. The lambda returns a value only so
    // that a constant's initializer can run these calls.
    fb::registerClipRecipe("click", click);
    fb::registerClipRecipe("click2", click2);
    fb::registerClipRecipe("tick", tick);
    return true;
}();

}  // namespace
}  // namespace game
