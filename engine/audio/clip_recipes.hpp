#pragma once
// Synthesized clips by name. Every clip is made the same way:
// its recipe draws from a generator seeded by the clip's name, then the clip
// is cleaned (drift and DC out, faded edges unless it is a loop) and levelled
// to the common loudness with its peak under -1 dBFS.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/clip.hpp"
#include "engine/audio/synth.hpp"

namespace fb {

inline constexpr int kClipSampleRate = 44100;

// A recipe draws the raw take from a generator seeded by the clip's name.
using ClipRecipe = std::function<synth::Buffer(synth::Rng&)>;

// Game content adds its own sounds by name, from a static registration in its
// own folder; the engine keeps the synthesis primitives. A name registered
// twice is a programming error (std::logic_error).
void registerClipRecipe(std::string name, ClipRecipe recipe);

// Every name synthesizeClip knows, sorted.
const std::vector<std::string>& synthesizedClipNames();
bool hasClipRecipe(std::string_view name);
// Loops end in "_loop": they repeat without a seam instead of fading out.
bool isLoopClipName(std::string_view name);
// Null when the name is not one of synthesizedClipNames().
std::optional<AudioClip> synthesizeClip(std::string_view name);

}  // namespace fb
