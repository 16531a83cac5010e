#pragma once
// The closest collider a ray met.
#include "engine/core/math.hpp"

namespace fb {

class Collider;
class Object;
class RigidBody;

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;     // the collider's object
    // The rigid body's object when the collider belongs to one (a child collider
    // of a compound), else the collider's own object.
    Object* hitObject = nullptr;
    RigidBody* body = nullptr;    // null for a static collider
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;           // from the ray's origin
};

}  // namespace fb
