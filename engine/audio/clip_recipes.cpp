#include "engine/audio/clip_recipes.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "engine/audio/loudness.hpp"

namespace fb {

static_assert(kClipSampleRate == synth::kSampleRate);

namespace {

using synth::Buffer;
using synth::Rng;
using Recipe = ClipRecipe;

std::map<std::string, Recipe, std::less<>>& recipes() {
    // Filled by the game's static registrations; a function-local static, so
    // it exists before the first of them runs, whatever the order.
    static std::map<std::string, Recipe, std::less<>> table;
    return table;
}

}  // namespace

void registerClipRecipe(std::string name, ClipRecipe recipe) {
    if (!recipes().emplace(name, std::move(recipe)).second)
        throw std::logic_error("clip recipe \"" + name + "\" is registered twice");
}

const std::vector<std::string>& synthesizedClipNames() {
    // Registrations happen before main(); the list is read after.
    static std::vector<std::string> names;
    if (names.size() != recipes().size()) {
        names.clear();
        for (const auto& [name, recipe] : recipes()) names.push_back(name);
    }
    return names;
}

bool hasClipRecipe(std::string_view name) { return recipes().find(name) != recipes().end(); }

bool isLoopClipName(std::string_view name) { return name.ends_with("_loop"); }

std::optional<AudioClip> synthesizeClip(std::string_view name) {
    const auto it = recipes().find(name);
    if (it == recipes().end()) return std::nullopt;
    Rng rng = Rng::forName(name);
    Buffer samples = it->second(rng);
    if (!isLoopClipName(name)) {
        synth::removeDrift(samples);
        // Recipes shape their own attacks and decays; these fades only make
        // sure the first and last samples are exactly zero.
        synth::fadeIn(samples, 0.001);
        synth::fadeOut(samples, std::min(0.03, 0.2 * synth::seconds(static_cast<int>(samples.size()))));
        synth::removeMeanKeepingEdges(samples);
    }
    normaliseLoudness(samples, kClipSampleRate);
    return AudioClip{std::string(name), kClipSampleRate, std::move(samples)};
}

}  // namespace fb
