#pragma once
// The scene's 3D physics (Bullet): it mirrors the scene's colliders and rigid
// bodies, steps in the fixed physics slot of the frame (0.02 s), and after
// each step calls the contact hooks of the behaviours on both sides.
//
//   Physics world units are metres, kilograms and seconds; gravity is
//   (0, -9.81, 0) unless the scene file sets "gravity": [x, y, z].
//
// Before each step, kinematic bodies and static colliders take the placement
// of their transforms (a cheap comparison finds the ones that moved); after
// it, dynamic bodies write theirs back. Raycasts first bring the world up to
// date, so they see what moved or was loaded in this very frame.
//
// Contact hooks, after each step:
//   onTriggerEnter/Stay/Exit(other): one side is a trigger and at least one
//     side has a rigid body (kinematic counts); two static colliders never
//     meet. Enter on the step they first overlap, stay on each later step,
//     exit on the step they part. Disabling a collider or deactivating its
//     object ends its overlaps with an exit at the next step (to the
//     behaviours still active); destroying it ends them silently.
//   onCollisionEnter(collision): two solid colliders, at least one on a dynamic
//     body, come into contact (again after having parted).
// Each hook goes to every enabled behaviour on the collider's object and, for
// a collider that belongs to a body on an ancestor, on the body's object too;
// a behaviour that has not started yet is started first. All pairs of a step
// are collected before any hook runs, so hooks may destroy, disable, add and
// remove freely; a pair whose collider has since been destroyed, disabled or
// deactivated is skipped (both sides of one pair always hear of it together).
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "engine/core/math.hpp"
#include "engine/physics/raycast_hit.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

class Collider;
class RigidBody;

class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    Scene& scene() const;
    Vec3 gravity() const;
    void setGravity(const Vec3& g);

    // The closest enabled collider along the ray within maxDistance (triggers
    // included; colliders with "raycast": false are skipped).
    std::optional<RaycastHit> raycast(const Ray& ray,
                                      float maxDistance = std::numeric_limits<float>::infinity());

    // Physics steps taken so far.
    std::uint64_t stepCount() const;

    void fixedStep(float dt) override;
    void shutdown() override;

    // ---- bookkeeping: called by colliders and rigid bodies ------------------
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderLive(Collider& c, bool live);
    // Its shape or role changed; with endContacts its overlaps end (with exits).
    void colliderChanged(Collider& c, bool endContacts);
    void colliderRaycastChanged(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void bodyLive(RigidBody& b, bool live);
    // Its settings changed; with members, which colliders it holds may change too.
    void bodyChanged(RigidBody& b, bool members);
    void bodyForcesAdded(RigidBody& b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fb
