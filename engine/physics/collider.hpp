#pragma once
// The base of the 3D colliders (box, sphere, capsule, mesh).
//
// A collider moves with the rigid body on its own object or, failing that, on
// the nearest ancestor that has one: the body's solid colliders make up its
// compound shape, and its triggers ride along with it. A collider without any
// body is static and follows its transform. The object's world scale applies
// to the shape, and `center` is an offset in the object's local space.
//
// A disabled collider, or one on an inactive object, neither collides nor
// triggers nor is hit by rays. Scene-file fields common to all colliders:
// "center", "trigger", "raycast" (false hides it from rays), "friction",
// "bounciness".
#include <memory>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

class btCollisionShape;

namespace fb {

class PhysicsWorld;
class RigidBody;
struct ColliderLink;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // Whether raycasts see this collider; it collides and triggers either way.
    bool raycastTarget() const { return raycast_; }
    void setRaycastTarget(bool on);
    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    // Contact material; a pair combines its two values by their average.
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The rigid body this collider moves with, or null when it is static.
    RigidBody* attachedRigidBody() const;

    // Adds "collider": {"enabled", "trigger"} for the object's first collider.
    void dump(nlohmann::json& objectEntry) const override;

    // ---- for the physics world ---------------------------------------------
    // Static: the shape may be concave (a triangle mesh); Convex: it must be convex.
    enum class ShapeUse { Static, Convex };
    // A new shape for the given (positive) world scale, around the object's
    // origin; the world adds `center`. Null when there is nothing to collide.
    virtual std::unique_ptr<btCollisionShape> createShape(const Vec3& scale, ShapeUse use) = 0;
    // True for a shape that only a static or kinematic collider can use exactly.
    virtual bool concave() const { return false; }
    ColliderLink& link() const { return *link_; }

protected:
    // A shape field (size, radius …) changed at run time: the shape is rebuilt.
    void shapeChanged();
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;

    template <class C>
    static void describeCommon(Describer<C>& d) {
        d.field("center", &Collider::center_)
            .field("trigger", &Collider::trigger_)
            .field("raycast", &Collider::raycast_)
            .field("friction", &Collider::friction_)
            .field("bounciness", &Collider::bounciness_);
    }

private:
    Vec3 center_{0};
    bool trigger_ = false;
    bool raycast_ = true;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    std::unique_ptr<ColliderLink> link_;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace fb
