/*
 * Passes a collider's changes on to the PhysicsWorld it is attached to. onAttach sets world_ and
 * onDetach clears it; in between, setters store their value and then notify the world. Without a
 * world they just store it, and the fields are there when the collider is attached.
 */
#include "engine/physics/collider.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/physics/physics_links.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

Collider::Collider() : link_(std::make_unique<ColliderLink>()) {}
// Defined here because the header only declares ColliderLink, and unique_ptr needs the full type
// to delete it.
Collider::~Collider() = default;

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    // The flag tells a trigger change (true) from the shape and material changes that shapeChanged
    // reports (false).
    if (world_) world_->colliderChanged(*this, true);
}

void Collider::setRaycastTarget(bool on) {
    if (raycast_ == on) return;
    raycast_ = on;
    if (world_) world_->colliderRaycastChanged(*this);
}

void Collider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    friction_ = f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = b;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->colliderChanged(*this, false);
}

// Searches this object first and then its ancestors, so the nearest live body wins; disabled or
// detached ones are passed over.
RigidBody* Collider::attachedRigidBody() const {
    // Worked out afresh, so that a body added or removed this frame counts at once.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->object().components())
            if (auto* b = dynamic_cast<RigidBody*>(c.get()); b && !b->detached() && b->isActiveAndEnabled()) return b;
    return nullptr;
}

void Collider::dump(nlohmann::json& objectEntry) const {
    // The object's first collider speaks for it; a toy that disarms an object
    // by disabling its collider disables that one.
    if (object().get<Collider>() != this) return;
    objectEntry["collider"] = {{"enabled", enabled()}, {"trigger", trigger_}};
}

void Collider::onAttach() {
    world_ = &scene().system<PhysicsWorld>();
    world_->addCollider(*this);
}

void Collider::onDetach() {
    if (world_) world_->removeCollider(*this);
    // Later setter calls then no longer reach a world that has dropped this collider.
    world_ = nullptr;
}

void Collider::onLiveChanged(bool live) {
    if (world_) world_->colliderLive(*this, live);
}

void Collider::onLoaded() {
    if (friction_ < 0) throw LoadError::unplaced("/friction", "friction must not be negative");
    if (bounciness_ < 0 || bounciness_ > 1) throw LoadError::unplaced("/bounciness", "bounciness lies between 0 and 1");
}

}  // namespace fb
