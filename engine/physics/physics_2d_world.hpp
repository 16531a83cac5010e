#pragma once
// The scene's 2D physics (Box2D), for bodies in the XY plane of a canvas (a
// toy played on the screen). It works in the frame of each body's top-level ancestor (the
// canvas; a root object works in world space), so all 2D bodies that meet
// should share one canvas. Canvas units become metres through
// "pixels_per_metre" (scene setting, default 100); gravity is (0, -9.81) m/s²
// unless the scene sets "gravity_2d": [x, y]. It steps in the fixed physics slot like the 3D world:
// kinematic bodies and static colliders first take their transforms'
// placement, dynamic bodies write theirs back after the step. 2D bodies
// collide with each other; there are no 2D contact hooks.
#include <cstdint>
#include <memory>

#include "engine/core/math.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

class Collider2D;
class RigidBody2D;

class Physics2DWorld : public SceneSystem {
public:
    explicit Physics2DWorld(Scene& scene);
    ~Physics2DWorld() override;

    float pixelsPerMetre() const;
    // Rebuilds every body at the new scale.
    void setPixelsPerMetre(float ppm);
    Vec2 gravity() const;
    void setGravity(const Vec2& g);
    std::uint64_t stepCount() const;

    void fixedStep(float dt) override;
    void shutdown() override;

    // ---- bookkeeping: called by 2D colliders and bodies --------------------
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void colliderLive(Collider2D& c, bool live);
    void colliderChanged(Collider2D& c);
    void addBody(RigidBody2D& b);
    void removeBody(RigidBody2D& b);
    void bodyLive(RigidBody2D& b, bool live);
    void bodyChanged(RigidBody2D& b, bool members);
    void bodyForcesAdded(RigidBody2D& b);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fb
