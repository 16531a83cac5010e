// The melon's seed flick: a small wet "tup" as a seed leaves the flesh.
#include "engine/audio/clip_recipes.hpp"

namespace game {

using namespace fb::synth;

namespace {

Buffer seedFlick(Rng& rng) {
    Buffer out;
    // The seed's body: a damped tone that falls quickly, as a drop does.
    addPartial(
        out, 0.004, 0.09, [](double t) { return 320.0 + 620.0 * std::exp(-t / 0.018); },
        [](double t) { return 0.8 * attackDecay(t, 0.002, 0.025); });
    // The wet release from the flesh: a short band of noise around 2.4 kHz.
    Svf wet(2400.0, 1.6);
    Buffer click(std::size_t(frames(0.03)), 0.0f);
    for (std::size_t i = 0; i < click.size(); ++i)
        click[i] = wet.bandpass(rng.noise()) * float(0.5 * expDecay(seconds(int(i)), 0.006));
    addAt(out, click, 0.0);
    padTo(out, 0.16);
    return out;
}

const bool registered = [] {
    fb::registerClipRecipe("seed_flick", seedFlick);
    return true;
}();

}  // namespace

}  // namespace game
