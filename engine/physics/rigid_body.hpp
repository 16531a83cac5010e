#pragma once
// A rigid body ("rigid_body": mass, kinematic, useGravity, drag, angularDrag,
// velocity, angularVelocity, freezePosition, freezeRotation).
//
// A dynamic body is moved by the simulation, which writes its world position
// and rotation back to the object after every step. A kinematic body follows
// its transform (drags, tweens, code) and pushes dynamic bodies out of its
// way; forces do not act on it. The body's shape is the compound of the solid
// colliders on its object and on descendants without a body of their own.
//
// Forces, impulses and torques collect until the next physics step, as the
// frame order runs hooks between steps: a continuous force acts for that one
// step (velocity change F·dt/m), an impulse changes the velocity by J/m.
// Angular velocities are in radians per second about world axes.
#include <memory>
#include <string>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace fb {

class PhysicsWorld;
struct BodyLink;

enum class ForceMode {
    Force,           // newtons, for one step: Δv = F·dt/m
    Impulse,         // newton-seconds: Δv = J/m
    Acceleration,    // m/s², for one step, whatever the mass: Δv = a·dt
    VelocityChange,  // m/s, whatever the mass
};

class RigidBody : public Component {
    FB_COMPONENT(RigidBody, "rigid_body")
public:
    RigidBody();
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    bool useGravity() const { return gravity_; }
    void setUseGravity(bool on);
    // Drag d slows a body by a factor 1 / (1 + d·dt) each step.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    // Axes the simulation may not move along / turn about, as letters: "xz", "xyz", "".
    const std::string& freezePosition() const { return freezePosition_; }
    void setFreezePosition(const std::string& axes);
    const std::string& freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(const std::string& axes);

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A force given in the object's local axes.
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A torque about the object's local axes.
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // Moves the object; a kinematic body sweeps there in the next step (and
    // pushes what is in the way), a dynamic one is put there.
    void movePosition(const Vec3& worldPosition);
    void moveRotation(const Quat& worldRotation);

    // A resting dynamic body falls asleep until something touches or pushes it.
    bool isSleeping() const;
    void wakeUp();

    // Adds "body": {"kinematic", "gravity", "velocity"}.
    void dump(nlohmann::json& objectEntry) const override;

    BodyLink& link() const { return *link_; }

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;

private:
    friend class PhysicsWorld;
    void changed(bool membersToo);
    void queueForces();

    float mass_ = 1;
    bool kinematic_ = false;
    bool gravity_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    Vec3 velocity_{0};         // the truth while the body is out of the simulation
    Vec3 angularVelocity_{0};
    std::string freezePosition_;
    std::string freezeRotation_;
    std::unique_ptr<BodyLink> link_;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace fb
