#pragma once
// The base of the 2D colliders (circle, box) for bodies that live in the XY
// plane of a screen-space canvas. Sizes and offsets are in canvas units (the
// reference resolution's pixels), scaled by the object's scale within the
// canvas; the 2D world turns them into metres through its pixels-per-metre
// factor. A collider moves with the RigidBody2D on its object or nearest
// ancestor; without one it is static and follows its transform. Common
// fields: "offset", "friction", "bounciness".
#include <memory>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

class b2Body;
class b2Fixture;
class b2Shape;

namespace fb {

class Physics2DWorld;
class RigidBody2D;

// Where a collider sits in the frame of the Box2D body that carries it.
struct Placement2D {
    Vec2 origin{0};     // the collider object's origin, metres, body frame
    float angle = 0;    // its turn in the body frame, radians
    Vec2 scale{1};      // its world scale (positive)
    float metresPerUnit = 0.01f;
};

class Collider2D : public Component {
public:
    ~Collider2D() override;

    const Vec2& offset() const { return offset_; }
    void setOffset(const Vec2& o);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The 2D body this collider moves with, or null when it is static.
    RigidBody2D* attachedRigidBody() const;

    // Adds "collider": {"enabled", "trigger": false} for an object without a 3D collider.
    void dump(nlohmann::json& objectEntry) const override;

    // For the 2D world: the shape at a placement (offset included), in metres.
    virtual std::unique_ptr<b2Shape> createShape(const Placement2D& at) const = 0;

protected:
    // A shape field changed at run time.
    void shapeChanged();
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;
    // The offset moved into the body frame.
    static Vec2 offsetIn(const Placement2D& at, const Vec2& offset);

    template <class C>
    static void describeCommon(Describer<C>& d) {
        d.field("offset", &Collider2D::offset_)
            .field("friction", &Collider2D::friction_)
            .field("bounciness", &Collider2D::bounciness_);
    }

private:
    friend class Physics2DWorld;
    Vec2 offset_{0};
    float friction_ = 0.4f;
    float bounciness_ = 0;

    // The 2D world's bookkeeping.
    Physics2DWorld* world_ = nullptr;
    bool registered_ = false, live_ = false, queued_ = false;
    RigidBody2D* body_ = nullptr;   // the body whose b2Body holds its fixture
    b2Body* own_ = nullptr;         // its own static b2Body, when it has no body
    b2Fixture* fixture_ = nullptr;
    Mat4 pushed_{0};
    Vec2 builtScale_{1};
};

class CircleCollider2D : public Collider2D {
    FB_COMPONENT(CircleCollider2D, "circle_collider_2d")
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    std::unique_ptr<b2Shape> createShape(const Placement2D& at) const override;

protected:
    void onLoaded() override;

private:
    float radius_ = 50;  // pixels
};

class BoxCollider2D : public Collider2D {
    FB_COMPONENT(BoxCollider2D, "box_collider_2d")
public:
    const Vec2& size() const { return size_; }
    void setSize(const Vec2& s);
    std::unique_ptr<b2Shape> createShape(const Placement2D& at) const override;

protected:
    void onLoaded() override;

private:
    Vec2 size_{100, 100};  // pixels
};

}  // namespace fb
