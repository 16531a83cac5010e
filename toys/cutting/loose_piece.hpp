#pragma once
// A cut piece comes loose: its rigid body (the one it has, or a new one) becomes
// dynamic with gravity. An object never gets a second body: the scenes give
// pieces a kinematic body so that a knife without one still meets them.
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/object.hpp"

namespace game {

inline fb::RigidBody& loosen(fb::Object& piece) {
    fb::RigidBody* body = piece.get<fb::RigidBody>();
    if (!body) body = piece.add<fb::RigidBody>();
    body->setKinematic(false);
    body->setUseGravity(true);
    return *body;
}

}  // namespace game
