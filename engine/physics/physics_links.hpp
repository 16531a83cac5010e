#pragma once
// The physics world's bookkeeping beside each collider and rigid body: which
// Bullet object carries it and what was last pushed to it. Only the physics
// module's own sources include this header.
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.hpp"

namespace fb {

class Collider;
class RigidBody;
class Transform;

// One Bullet collision object: either a rigid body's compound of its solid
// colliders, or a single collider of its own (a static collider, a trigger, or
// a concave mesh riding on a kinematic body).
struct Proxy {
    enum class Kind { Body, Single };
    Kind kind = Kind::Single;
    RigidBody* body = nullptr;        // Body: the body; Single: the body it rides with, or null
    Collider* collider = nullptr;     // Single: its collider
    std::vector<Collider*> children;  // Body: the collider of each compound child
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    bool inWorld = false;
    bool trigger = false;
    bool dynamic = false;
    bool raycastable = true;          // some collider in it is a raycast target
    Mat4 pushed{0};                   // the owner's world matrix when last pushed or written back
    Vec3 scale{1};                    // the owner's world scale when built
    btVector3 velocityBeforeStep{0, 0, 0};

    // The collider behind a contact or ray hit on compound child `index`.
    Collider* colliderAt(int index) const {
        if (kind == Kind::Single) return collider;
        if (index >= 0 && index < static_cast<int>(children.size())) return children[static_cast<std::size_t>(index)];
        return children.size() == 1 ? children[0] : nullptr;
    }
};

inline Proxy* proxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

struct ColliderLink {
    std::uint64_t serial = 0;    // names the collider in contact pairs
    bool registered = false;     // attached to a running scene
    bool live = false;           // enabled on an active object
    bool queued = false;         // waiting to be (re)placed at the next sync
    bool moved = false;          // a static collider that has moved once: Bullet treats it as kinematic
    RigidBody* body = nullptr;   // the body holding it (compound child or rider), or null
    Proxy* host = nullptr;       // the Bullet object it lives in
    std::unique_ptr<Proxy> own;  // its own Bullet object, when it is not a compound child
    std::unique_ptr<btCollisionShape> shape;
    Vec3 shapeScale{1};          // world scale the shape was made for
    Mat4 relative{1};            // compound child on another object: its placement in the body object's frame
    const Transform* parentSeen = nullptr;  // its object's parent when placed: a new parent may mean a new body
};

struct BodyLink {
    bool registered = false;
    bool live = false;
    bool queued = false;         // waiting to be rebuilt at the next sync
    bool rescan = false;         // ... after its subtree's colliders are placed again
    bool forcesQueued = false;
    bool watchChildren = false;  // holds colliders of descendant objects
    Proxy proxy;
    btTransform principal = btTransform::getIdentity();  // centre of mass frame in object space
    std::vector<Collider*> riders;                        // its colliders with Bullet objects of their own
    Vec3 force{0}, impulse{0}, velocityChange{0};
    Vec3 torque{0}, angularImpulse{0}, angularVelocityChange{0};
};

}  // namespace fb
