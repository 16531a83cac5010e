#pragma once
// Load-time checks shared by the slicing toys and the pipe machines. Their
// counters wait for an exact number of cut pieces, so a template or scene that
// holds another number would leave the toy waiting for ever; these count what
// a template or a loaded scene actually holds.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/prefab.hpp"
#include "engine/scene/object.hpp"

namespace game {

// Calls fn(object description, copies) for every object in the template's
// description tagged `tag`, the root included; `copies` is how many objects a
// repeat makes of it. Objects reached through a template use are not counted.
void forEachTagged(const nlohmann::json& object, const std::string& tag,
                   const std::function<void(const nlohmann::json&, int)>& fn);

// How many objects of the template bear the tag.
int countTagged(const fb::Prefab& prefab, const std::string& tag);

// Whether the description lists a component of the given type ("rigid_body", "box_collider" …).
bool hasComponent(const nlohmann::json& object, const std::string& type);
// Whether it lists any collider, and whether that collider is a trigger.
bool hasCollider(const nlohmann::json& object, bool* trigger = nullptr);

// Raises the load error for `field` unless the template holds exactly `n`
// objects tagged `tag`, each with a collider and a rigid body.
void requireCuttablePieces(const fb::PrefabRef& prefab, const std::string& tag, int n, std::string_view field);

// Objects of the running scene tagged `tag` (inactive ones too).
int countTaggedInScene(const fb::Object& anyObject, const std::string& tag);

}  // namespace game
