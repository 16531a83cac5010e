#include "engine/audio/clip_recipes.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>

#include "engine/audio/instruments.hpp"
#include "engine/audio/loudness.hpp"
#include "engine/audio/sound_effects.hpp"

namespace fb {

static_assert(kClipSampleRate == synth::kSampleRate);

namespace {

using synth::Buffer;
using synth::Rng;
using Recipe = ClipRecipe;

// Note names with sharps written "s" (piano_Cs4), as clip names stay plain.
std::string noteName(int midi) {
    static const char* const names[] = {"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"};
    return std::string(names[midi % 12]) + std::to_string(midi / 12 - 1);
}

std::map<std::string, Recipe, std::less<>>& recipes() {
    static std::map<std::string, Recipe, std::less<>> table = [] {
        using namespace synth;
        std::map<std::string, Recipe, std::less<>> t;
        for (int i = 1; i <= 6; ++i) t["pop" + std::to_string(i)] = [i](Rng& r) { return pop(i, r); };
        t["pop_soft"] = softPop;
        t["click"] = click;
        t["click2"] = click2;
        t["tick"] = tick;
        t["lock_click"] = lockClick;
        t["unlock"] = unlockClick;
        for (int i = 1; i <= 3; ++i) t["squish" + std::to_string(i)] = [i](Rng& r) { return squish(i, r); };
        t["squish_loop"] = squishLoop;
        t["slime_loop"] = slimeLoop;
        for (int m = 60; m <= 84; ++m) {
            t["piano_" + noteName(m)] = [m](Rng& r) { return pianoNote(m, r); };
            t["toy_" + noteName(m)] = [m](Rng& r) { return toyNote(m, r); };
        }
        for (int m = 72; m <= 96; ++m) t["xylo_" + noteName(m)] = [m](Rng& r) { return xylophoneNote(m, r); };
        t["bell"] = handBell;
        t["scrape"] = scrape;
        t["sand_cut"] = sandCut;
        t["chop"] = chop;
        t["slice"] = slice;
        t["soap_cut"] = soapCut;
        t["crunch"] = crunch;
        t["scrub_loop"] = scrubLoop;
        t["hum_loop"] = humLoop;
        t["motor"] = motor;
        t["blade"] = blade;
        t["knock"] = knock;
        t["thud"] = thud;
        t["hammer"] = hammer;
        t["boing"] = boing;
        t["pins"] = pins;
        t["roll_loop"] = rollLoop;
        t["laugh"] = laugh;
        t["cry"] = cry;
        t["whoosh"] = whoosh;
        t["zap_loop"] = zapLoop;
        t["pluck"] = pluck;
        t["ding"] = timerDing;
        for (int i = 1; i <= 4; ++i) t["tune" + std::to_string(i)] = [i](Rng& r) { return tune(i, r); };
        return t;
    }();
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
