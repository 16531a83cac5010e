// The bubbles of the pop-it boards: six pops that differ in pitch, glide and
// snap, so a board popped one bubble after another never repeats itself, and
// a softer one.
#include <string>

#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/sound_shapes.hpp"

namespace game {
namespace {

using namespace fb::synth;

Buffer pop(int variant, Rng& rng) {
    switch (variant) {
        case 1: return snapBody({520, 0.35, 0.030, 0.25}, rng);                 // round, rising
        case 2: return snapBody({820, -0.22, 0.022, 0.30, 2.0, 0.25}, rng);     // tight, falling
        case 3: return snapBody({340, 0.20, 0.045, 0.15, 2.3, 0.22}, rng);      // hollow plop
        case 4: {                                                               // double pop
            Buffer out = snapBody({560, 0.30, 0.020, 0.25}, rng);
            addAt(out, snapBody({660, 0.30, 0.018, 0.22}, rng), 0.09, 0.7);
            return out;
        }
        case 5: return snapBody({1150, 0.15, 0.016, 0.45, 2.0, 0.2}, rng);      // bright snap
        default: return snapBody({250, 0.70, 0.065, 0.10, 2.0, 0.1}, rng);      // deep bloop
    }
}

Buffer softPop(Rng& rng) {
    Buffer out = snapBody({430, 0.20, 0.040, 0.0, 2.0, 0.05, 0.004}, rng);
    lowpassInPlace(out, 2000.0);
    return out;
}

// Registered before main(), as behaviours are.
const bool registered = [] {
    for (int i = 1; i <= 6; ++i)
        fb::registerClipRecipe("pop" + std::to_string(i), [i](Rng& r) { return pop(i, r); });
    fb::registerClipRecipe("pop_soft", softPop);
    return true;
}();

}  // namespace
}  // namespace game
