/*
 * Holds a 2D body's settings and carries them to the Box2D body in body_. Linear damping, gravity
 * scale and fixed rotation go straight to that body when it exists; mass and the kinematic switch
 * go through changed() to the world instead. Velocities are read from Box2D for a dynamic body and
 * from the members otherwise, and forces are summed here after the body has been attached to a
 * world.
 */
#include "engine/physics/rigid_body_2d.hpp"

#include <stdexcept>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include "engine/core/error.hpp"
#include "engine/physics/physics_2d_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

FB_DESCRIBE(RigidBody2D) {
    d.field("mass", &RigidBody2D::mass_)
        .field("gravityScale", &RigidBody2D::gravityScale_)
        .field("kinematic", &RigidBody2D::kinematic_)
        .field("drag", &RigidBody2D::drag_)
        .field("angularDrag", &RigidBody2D::angularDrag_)
        .field("freezeRotation", &RigidBody2D::freezeRotation_)
        .field("velocity", &RigidBody2D::velocity_)
        .field("angularVelocity", &RigidBody2D::angularVelocity_);
}

RigidBody2D::~RigidBody2D() = default;

void RigidBody2D::changed(bool membersToo) {
    if (world_) world_->bodyChanged(*this, membersToo);
}

void RigidBody2D::setMass(float kg) {
    if (kg <= 0) throw std::invalid_argument("a rigid body's mass must be positive");
    mass_ = kg;
    changed(false);
}

void RigidBody2D::setGravityScale(float s) {
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void RigidBody2D::setKinematic(bool on) {
    if (kinematic_ == on) return;
    // velocity() and angularVelocity() choose their source by kinematic_, so they must run before
    // the flag flips. Leaving kinematic mode then returns the stored values; with the flag flipped
    // first, they would come from the Box2D body.
    velocity_ = on ? Vec2(0) : velocity();
    angularVelocity_ = on ? 0 : angularVelocity();
    kinematic_ = on;
    changed(false);
}

void RigidBody2D::setDrag(float d) {
    drag_ = d;
    if (body_) body_->SetLinearDamping(d);
}

void RigidBody2D::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (body_) body_->SetFixedRotation(on);
}

Vec2 RigidBody2D::velocity() const {
    if (body_ && !kinematic_) return {body_->GetLinearVelocity().x, body_->GetLinearVelocity().y};
    return velocity_;
}

void RigidBody2D::setVelocity(const Vec2& v) {
    velocity_ = v;
    // Box2D wakes the body itself when the new velocity is not zero, so no separate wake call
    // follows.
    if (body_ && !kinematic_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float RigidBody2D::angularVelocity() const {
    if (body_ && !kinematic_) return body_->GetAngularVelocity();
    return angularVelocity_;
}

void RigidBody2D::setAngularVelocity(float w) {
    angularVelocity_ = w;
    if (body_ && !kinematic_) body_->SetAngularVelocity(w);
}

// The mode picks which sum grows: two Force calls with (1, 0) leave (2, 0) in force_ and impulse_
// untouched.
void RigidBody2D::addForce(const Vec2& f, ForceMode2D mode) {
    if (!world_) return;
    (mode == ForceMode2D::Force ? force_ : impulse_) += f;
    world_->bodyForcesAdded(*this);
}

void RigidBody2D::dump(nlohmann::json& objectEntry) const {
    // The 3D body writes the same "body" key, so this one yields to it.
    if (object().get<RigidBody>()) return;
    const Vec2 v = velocity();
    // Gravity is reported as on or off: a scale of 0.5 or -1 gives true, 0 gives false.
    objectEntry["body"] = {{"kinematic", kinematic_}, {"gravity", gravityScale_ != 0}, {"velocity", {v.x, v.y}}};
}

void RigidBody2D::onAttach() {
    world_ = &scene().system<Physics2DWorld>();
    world_->addBody(*this);
}

void RigidBody2D::onDetach() {
    if (world_) world_->removeBody(*this);
    world_ = nullptr;
}

void RigidBody2D::onLiveChanged(bool live) {
    if (world_) world_->bodyLive(*this, live);
}

void RigidBody2D::onLoaded() {
    if (mass_ <= 0) throw LoadError::unplaced("/mass", "a rigid body's mass must be positive");
    if (drag_ < 0) throw LoadError::unplaced("/drag", "drag must not be negative");
    if (angularDrag_ < 0) throw LoadError::unplaced("/angularDrag", "drag must not be negative");
}

}  // namespace fb
