/*
 * Circles and boxes for the 2D physics world. The components hold only fields in canvas units;
 * Physics2DWorld owns the Box2D side and asks for a shape through createShape() when it builds a
 * fixture. Attaching registers the collider with the world, and live changes and setter calls are
 * then passed on as notifications. Detaching unregisters it and drops the world pointer. Field
 * ranges are checked in onLoaded(), where a bad value aborts the load with the field's path.
 */
#include "engine/physics/collider_2d.hpp"

#include <algorithm>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics_2d_world.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

FB_DESCRIBE(CircleCollider2D) {
    describeCommon(d);
    d.field("radius", &CircleCollider2D::radius_);
}

FB_DESCRIBE(BoxCollider2D) {
    describeCommon(d);
    d.field("size", &BoxCollider2D::size_);
}

Collider2D::~Collider2D() = default;

void Collider2D::setOffset(const Vec2& o) {
    offset_ = o;
    shapeChanged();
}

void Collider2D::setFriction(float f) {
    friction_ = f;
    shapeChanged();
}

void Collider2D::setBounciness(float b) {
    bounciness_ = b;
    shapeChanged();
}

void Collider2D::shapeChanged() {
    // Before onAttach() and after onDetach() there is no world to tell, so a setter then only
    // stores its value.
    if (world_) world_->colliderChanged(*this);
}

RigidBody2D* Collider2D::attachedRigidBody() const {
    // The walk starts at the collider's own object, and a disabled body is passed over in favour
    // of one further up.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->object().components())
            if (auto* b = dynamic_cast<RigidBody2D*>(c.get()); b && !b->detached() && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Collider2D::dump(nlohmann::json& objectEntry) const {
    // An object has a single "collider" entry: a 3D collider takes precedence, and among several
    // 2D ones only the one get() returns writes it.
    if (object().get<Collider>() || object().get<Collider2D>() != this) return;
    objectEntry["collider"] = {{"enabled", enabled()}, {"trigger", false}};
}

void Collider2D::onAttach() {
    world_ = &scene().system<Physics2DWorld>();
    world_->addCollider(*this);
}

void Collider2D::onDetach() {
    if (world_) world_->removeCollider(*this);
    world_ = nullptr;
}

void Collider2D::onLiveChanged(bool live) {
    if (world_) world_->colliderLive(*this, live);
}

void Collider2D::onLoaded() {
    if (friction_ < 0) throw LoadError::unplaced("/friction", "friction must not be negative");
    if (bounciness_ < 0 || bounciness_ > 1) throw LoadError::unplaced("/bounciness", "bounciness lies between 0 and 1");
}

Vec2 Collider2D::offsetIn(const Placement2D& at, const Vec2& offset) {
    // Scale and convert first, then turn, then shift. With offset (50, 0), scale 2, 0.01 metres
    // per unit, a quarter turn and origin (1, 0), o is (1, 0), turns to (0, 1) and ends at (1, 1).
    const Vec2 o = offset * at.scale * at.metresPerUnit;
    const float c = std::cos(at.angle), s = std::sin(at.angle);
    return at.origin + Vec2(c * o.x - s * o.y, s * o.x + c * o.y);
}

// ---- circle -------------------------------------------------------------------

void CircleCollider2D::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CircleCollider2D::onLoaded() {
    Collider2D::onLoaded();
    if (radius_ < 0) throw LoadError::unplaced("/radius", "a radius must not be negative");
}

std::unique_ptr<b2Shape> CircleCollider2D::createShape(const Placement2D& at) const {
    auto circle = std::make_unique<b2CircleShape>();
    const Vec2 c = offsetIn(at, offset());
    circle->m_p.Set(c.x, c.y);
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 50 at scale (1, 2)
    // and 0.01 gives 1 m. The 1 mm floor keeps a zero radius from making an empty shape.
    circle->m_radius = std::max(radius_ * std::max(at.scale.x, at.scale.y) * at.metresPerUnit, 1e-3f);
    return circle;
}

// ---- box ----------------------------------------------------------------------

void BoxCollider2D::setSize(const Vec2& s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider2D::onLoaded() {
    Collider2D::onLoaded();
    if (size_.x < 0 || size_.y < 0) throw LoadError::unplaced("/size", "a box size must not be negative");
}

std::unique_ptr<b2Shape> BoxCollider2D::createShape(const Placement2D& at) const {
    auto box = std::make_unique<b2PolygonShape>();
    // SetAsBox takes half extents: size 100 at scale 1 and 0.01 gives 0.5 m. Each axis is floored
    // on its own, so a flat box keeps its other side.
    const Vec2 half = glm::max(glm::abs(size_) * at.scale * at.metresPerUnit * 0.5f, Vec2(1e-3f));
    const Vec2 c = offsetIn(at, offset());
    box->SetAsBox(half.x, half.y, b2Vec2(c.x, c.y), at.angle);
    return box;
}

}  // namespace fb
