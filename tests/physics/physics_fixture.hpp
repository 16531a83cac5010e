#pragma once
// A small world for physics tests: one physics step per frame, objects in
// given roles, and a behaviour that logs every contact hook it receives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/behaviour/behaviour.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "tests/support/harness.hpp"

namespace fb::test {

enum class Hook { Enter, Stay, Exit, Collision };

struct ContactCall {
    Hook hook;
    std::string self;   // the receiving behaviour's object
    std::string other;  // the other collider's object
    std::uint64_t step;
    Collision collision;  // for Hook::Collision
};

// Logs each contact hook of its object; an optional action runs inside the enter hook.
class ContactRecorder : public Behaviour {
    FB_BEHAVIOUR(ContactRecorder)
public:
    std::vector<ContactCall>* log = nullptr;
    std::function<void(ContactRecorder& self, Collider& other)> whenEntered;

    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onCollisionEnter(const Collision& c) override;

private:
    void note(Hook h, const Collider& other, const Collision& c = {});
};

enum class Role { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic, DynamicTrigger };
const char* roleName(Role r);

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void start(const std::function<void(Scene&)>& build);
    void startJson(const std::string& sceneJson);
    Scene& scene() { return h->scene(); }
    PhysicsWorld& world() { return scene().system<PhysicsWorld>(); }
    void steps(int n) { h->frames(n); }
    void seconds(float s) { steps(static_cast<int>(s / kStep + 0.5f)); }

    // An object with a collider (box of `size`, or a ball of radius size.x / 2)
    // and, for the body roles, a rigid body. Dynamic bodies start without gravity.
    static Object& box(Scene& s, const std::string& name, const Vec3& position, Role role, Vec3 size = Vec3(1),
                       Object* parent = nullptr);
    static Object& ball(Scene& s, const std::string& name, const Vec3& position, Role role, float radius = 0.5f,
                        Object* parent = nullptr);
    ContactRecorder& record(Object& o);

    // The calls `self`'s recorders received, of one hook (and from `other` when given).
    std::vector<ContactCall> calls(const std::string& self, Hook hook, const std::string& other = "") const;
    std::size_t count(const std::string& self, Hook hook, const std::string& other = "") const {
        return calls(self, hook, other).size();
    }

    std::vector<ContactCall> log;
    std::unique_ptr<Harness> h;
};

}  // namespace fb::test
