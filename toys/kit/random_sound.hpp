#pragma once
// "Play one of these sounds": a toy keeps a list of takes of the same sound
// (pops, squishes) and each press plays one of them at random, so repeated
// presses do not sound mechanical. The list is checked when the scene loads
// (see requireSounds), so play never meets an empty list.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/ref.hpp"

namespace game::kit {

// Plays one sound of the list chosen uniformly; returns its index.
int playRandom(const std::vector<fb::Ref<fb::Sound>>& sounds, fb::Random& random);

}  // namespace game::kit
