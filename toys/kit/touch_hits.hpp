#pragma once
// What sits under each finger: while the pointer is held, every touch point
// casts the main camera's pick ray and the toy hears about each hit, so two
// fingers press two bubbles and a sliding finger presses each one it crosses.
// With the mouse alone (no touch list) nothing is reported, as on a phone the
// touch list is the only source of fingers; desktop touch emulation makes the
// left button finger 0.
#include "engine/behaviour/behaviour.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"

namespace game::kit {

// Calls `onHit(const fb::RaycastHit&, const fb::Touch&)` for every finger whose
// pick ray hits a collider within maxDistance.
template <class OnHit>
void forEachTouchHit(const fb::Behaviour& toy, float maxDistance, OnHit&& onHit) {
    const fb::Input& in = toy.input();
    if (!in.getMouseButton(0)) return;
    // The list is read by reference: a toy's reaction never changes the input
    // of the frame it is reacting to.
    for (const fb::Touch& touch : in.touches()) {
        if (auto hit = fb::Physics::pick(toy.object().scene(), touch.position, maxDistance)) onHit(*hit, touch);
    }
}

}  // namespace game::kit
