#pragma once
// The once-per-stroke rule of the keyboard toys: a struck key is retagged
// (say "piano" to "hitpiano") so that a finger resting on it, or sliding back
// over it, does not sound it again; retagging every struck key back frees
// them all at once, when the finger lifts or leaves every collider.
#include <functional>
#include <string>

#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace game::music {

// Retags every active object tagged `struck` as `rest`, calling `each` on it
// after its retag; returns how many there were.
int freeStruck(fb::Scene& scene, const std::string& struck, const std::string& rest,
               const std::function<void(fb::Object&)>& each = {});

// Every object of the scene tagged `tag`, inactive ones included, for the load
// checks of toys that trust what the tag stands for.
void forEachTagged(const fb::Scene& scene, const std::string& tag, const std::function<void(fb::Object&)>& fn);

}  // namespace game::music
