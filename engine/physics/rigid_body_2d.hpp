#pragma once
// A 2D rigid body in the XY plane ("rigid_body_2d": mass, gravityScale,
// kinematic, drag, angularDrag, freezeRotation, velocity, angularVelocity).
//
// Positions are the object's x and y in the frame of its top-level ancestor
// (the canvas), in canvas units, which do not change with the screen; the
// simulation runs in metres, and its physical quantities stay metric so that a
// toy feels the same at any pixels-per-metre factor: forces in newtons,
// impulses in newton-seconds, velocities in m/s, angular velocity in rad/s.
// After each step a dynamic body writes its x, y and its turn about Z back to
// the object (z is left alone); a kinematic one follows its transform.
// Forces collect until the next step; a continuous force acts for that one
// step (Δv = F·dt/m).
#include <vector>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

class b2Body;

namespace fb {

class Collider2D;
class Physics2DWorld;

enum class ForceMode2D { Force, Impulse };

class RigidBody2D : public Component {
    FB_COMPONENT(RigidBody2D, "rigid_body_2d")
public:
    ~RigidBody2D() override;

    float mass() const { return mass_; }
    void setMass(float kg);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float s);
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);
    float drag() const { return drag_; }
    void setDrag(float d);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);

    Vec2 velocity() const;  // m/s
    void setVelocity(const Vec2& v);
    float angularVelocity() const;  // rad/s, counter-clockwise
    void setAngularVelocity(float w);

    void addForce(const Vec2& force, ForceMode2D mode = ForceMode2D::Force);

    // Adds "body": {"kinematic", "gravity", "velocity"} for an object without a 3D body.
    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;

private:
    friend class Physics2DWorld;
    void changed(bool membersToo);

    float mass_ = 1;
    float gravityScale_ = 1;
    bool kinematic_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    Vec2 velocity_{0};
    float angularVelocity_ = 0;

    // The 2D world's bookkeeping.
    Physics2DWorld* world_ = nullptr;
    bool registered_ = false, live_ = false, queued_ = false, rescan_ = false, forcesQueued_ = false;
    b2Body* body_ = nullptr;
    std::vector<Collider2D*> colliders_;
    Mat4 pushed_{0};
    Vec2 force_{0}, impulse_{0};
};

}  // namespace fb
