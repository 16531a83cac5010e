#pragma once
// What a collision-enter hook learns about a contact, seen from the receiving
// side: `collider`, `object` and `body` are the *other* side's.
#include "engine/core/math.hpp"

namespace fb {

class Collider;
class Object;
class RigidBody;

struct Collision {
    Collider* collider = nullptr;  // the other side's collider
    Object* object = nullptr;      // that collider's object
    RigidBody* body = nullptr;     // the rigid body it belongs to; null for a static collider
    // The other side's velocity minus the receiver's, taken at the start of the
    // physics step in which they met, so before the contact pushed them apart.
    Vec3 relativeVelocity{0};
    Vec3 point{0};            // world point of the deepest contact
    Vec3 normal{0, 1, 0};     // world normal there, pointing from the other side towards the receiver
};

}  // namespace fb
