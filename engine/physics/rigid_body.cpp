/*
 * Keeps a 3D body's settings and relays them to Bullet. Attaching sets world_ and registers the
 * body there; from then on the setters store a value and tell the world through changed(), while
 * forces pile up in the BodyLink and the world is told that some are waiting. Velocity has two
 * homes: the Bullet body while simulated() finds one, the member otherwise. Without a world,
 * setters just store and forces are dropped.
 */
#include "engine/physics/rigid_body.hpp"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/core/error.hpp"
#include "engine/physics/bullet_math.hpp"
#include "engine/physics/physics_links.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

FB_DESCRIBE(RigidBody) {
    d.field("mass", &RigidBody::mass_)
        .field("kinematic", &RigidBody::kinematic_)
        .field("useGravity", &RigidBody::gravity_)
        .field("drag", &RigidBody::drag_)
        .field("angularDrag", &RigidBody::angularDrag_)
        .field("velocity", &RigidBody::velocity_)
        .field("angularVelocity", &RigidBody::angularVelocity_)
        .field("freezePosition", &RigidBody::freezePosition_)
        .field("freezeRotation", &RigidBody::freezeRotation_);
}

namespace {
// Order and repeats do not matter and an empty string passes: "zx" and "xx" are accepted, while
// "xw" fails because the search stops at index 1.
bool validAxes(const std::string& axes) {
    return axes.find_first_not_of("xyz") == std::string::npos;
}
}  // namespace

RigidBody::RigidBody() : link_(std::make_unique<BodyLink>()) {}
// Defaulted here, where BodyLink is a complete type, because unique_ptr needs that to delete it.
RigidBody::~RigidBody() = default;

void RigidBody::changed(bool membersToo) {
    if (world_) world_->bodyChanged(*this, membersToo);
}

void RigidBody::setMass(float kg) {
    if (kg <= 0) throw std::invalid_argument("a rigid body's mass must be positive");
    mass_ = kg;
    changed(false);
}

void RigidBody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    // The body keeps moving as it did: a kinematic one has no velocity of its own.
    velocity_ = velocity();
    // Both velocities are read before kinematic_ flips and the world hears of it, while the Bullet
    // body still holds the current motion. The members then carry it across the change.
    angularVelocity_ = angularVelocity();
    if (on) velocity_ = angularVelocity_ = Vec3(0);
    kinematic_ = on;
    // A concave mesh rides on a kinematic body but becomes a hull on a dynamic one.
    changed(true);
}

void RigidBody::setUseGravity(bool on) {
    if (gravity_ == on) return;
    gravity_ = on;
    changed(false);
}

void RigidBody::setDrag(float d) {
    drag_ = d;
    changed(false);
}

void RigidBody::setAngularDrag(float d) {
    angularDrag_ = d;
    changed(false);
}

void RigidBody::setFreezePosition(const std::string& axes) {
    if (!validAxes(axes)) throw std::invalid_argument("freeze axes are letters among x, y, z");
    freezePosition_ = axes;
    changed(false);
}

void RigidBody::setFreezeRotation(const std::string& axes) {
    if (!validAxes(axes)) throw std::invalid_argument("freeze axes are letters among x, y, z");
    freezeRotation_ = axes;
    changed(false);
}

namespace {
// Null for a body that is out of the world or not dynamic, which sends the callers back to the
// stored members.
btRigidBody* simulated(const BodyLink& l) {
    return l.proxy.inWorld && l.proxy.dynamic ? l.proxy.object.get() : nullptr;
}
}  // namespace

Vec3 RigidBody::velocity() const {
    if (btRigidBody* b = simulated(*link_)) return toVec3(b->getLinearVelocity());
    return velocity_;
}

void RigidBody::setVelocity(const Vec3& v) {
    velocity_ = v;
    if (btRigidBody* b = simulated(*link_)) {
        // The product is taken per axis, so a linear factor of (0, 1, 1) turns (3, 2, 0) into (0,
        // 2, 0). Setting a velocity does not wake a sleeping Bullet body, hence the activate()
        // after it.
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
        b->activate();
    }
}

Vec3 RigidBody::angularVelocity() const {
    if (btRigidBody* b = simulated(*link_)) return toVec3(b->getAngularVelocity());
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = simulated(*link_)) {
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
        b->activate();
    }
}

// Callers check world_ first; it is dereferenced here without a test.
void RigidBody::queueForces() { world_->bodyForcesAdded(*this); }

void RigidBody::addForce(const Vec3& f, ForceMode mode) {
    // A body outside a running scene has nothing to push.
    if (!world_) return;
    BodyLink& l = *link_;
    // Acceleration is multiplied by the step length here, so it shares a sum with VelocityChange
    // and the mass never enters: with a step of 0.02 s, 10 m/s² adds 0.2 m/s.
    switch (mode) {
    case ForceMode::Force: l.force += f; break;
    case ForceMode::Impulse: l.impulse += f; break;
    case ForceMode::Acceleration: l.velocityChange += f * Engine::kFixedStep; break;
    case ForceMode::VelocityChange: l.velocityChange += f; break;
    }
    queueForces();
}

// The rotation is applied at the call, so turning the object later, before the step, does not
// redirect a force already added.
void RigidBody::addRelativeForce(const Vec3& f, ForceMode mode) { addForce(transform().rotation() * f, mode); }

void RigidBody::addTorque(const Vec3& t, ForceMode mode) {
    if (!world_) return;
    BodyLink& l = *link_;
    switch (mode) {
    case ForceMode::Force: l.torque += t; break;
    case ForceMode::Impulse: l.angularImpulse += t; break;
    case ForceMode::Acceleration: l.angularVelocityChange += t * Engine::kFixedStep; break;
    case ForceMode::VelocityChange: l.angularVelocityChange += t; break;
    }
    queueForces();
}

void RigidBody::addRelativeTorque(const Vec3& t, ForceMode mode) { addTorque(transform().rotation() * t, mode); }

void RigidBody::movePosition(const Vec3& p) { transform().setPosition(p); }
void RigidBody::moveRotation(const Quat& q) { transform().setRotation(q); }

bool RigidBody::isSleeping() const {
    const btRigidBody* b = simulated(*link_);
    return b && !b->isActive();
}

void RigidBody::wakeUp() {
    if (btRigidBody* b = simulated(*link_)) b->activate(true);
}

void RigidBody::dump(nlohmann::json& objectEntry) const {
    // Asks velocity(), since velocity_ may be out of date while Bullet moves the body.
    const Vec3 v = velocity();
    objectEntry["body"] = {{"kinematic", kinematic_}, {"gravity", gravity_}, {"velocity", {v.x, v.y, v.z}}};
}

void RigidBody::onAttach() {
    world_ = &scene().system<PhysicsWorld>();
    world_->addBody(*this);
}

void RigidBody::onDetach() {
    if (world_) world_->removeBody(*this);
    world_ = nullptr;
}

void RigidBody::onLiveChanged(bool live) {
    if (world_) world_->bodyLive(*this, live);
}

void RigidBody::onLoaded() {
    // The described fields are bound straight to the members, past the setters, so the rules for
    // mass and axes are enforced again here. Zero drag passes, zero mass does not.
    if (mass_ <= 0) throw LoadError::unplaced("/mass", "a rigid body's mass must be positive");
    if (drag_ < 0) throw LoadError::unplaced("/drag", "drag must not be negative");
    if (angularDrag_ < 0) throw LoadError::unplaced("/angularDrag", "drag must not be negative");
    const char* axes = "freeze axes are letters among x, y, z";
    if (!validAxes(freezePosition_)) throw LoadError::unplaced("/freezePosition", axes);
    if (!validAxes(freezeRotation_)) throw LoadError::unplaced("/freezeRotation", axes);
}

}  // namespace fb
