// Forces, impulses and torques; bodies switched and added at run time.
#include "engine/physics/collider.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

// Mass divides the result only for Force and Impulse, and the step length scales it only for Force
// and Acceleration.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float amount, mass;
    float expectedSpeed;  // after the one step the push acts in
};

class ForceModes : public PhysicsTest, public testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, VelocityAfterOneStepAndAfterward) {
    const ForceCase& k = GetParam();
    Object* b = nullptr;
    start([&](Scene& s) {
        b = &ball(s, "Ball", {0, 0, 0}, Role::Dynamic);
        b->get<RigidBody>()->setMass(k.mass);
    });
    // The ball is at rest with gravity off, so this step leaves it at the origin and the push
    // arrives in a simulation already under way.
    steps(1);
    RigidBody& body = *b->get<RigidBody>();
    body.addForce({k.amount, 0, 0}, k.mode);
    // Nothing acts before the step.
    EXPECT_EQ(body.velocity().x, 0);
    steps(1);
    // The tolerance grows with speeds above 1: 1e-4 for the Force case at 0.1, 1e-3 for
    // VelocityChange at 10.
    EXPECT_NEAR(body.velocity().x, k.expectedSpeed, 1e-4f * std::max(1.0f, k.expectedSpeed));
    // A continuous force lasts one step only.
    steps(3);
    EXPECT_NEAR(body.velocity().x, k.expectedSpeed, 1e-4f * std::max(1.0f, k.expectedSpeed));
    // Four steps have run since the push, and the first already moves the ball at its new speed
    // because velocity is updated before position. Force gives 0.1 * 4 * 0.02 = 0.008,
    // VelocityChange 0.8.
    EXPECT_NEAR(b->transform().position().x, k.expectedSpeed * 4 * kStep, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    testing::Values(ForceCase{"Force", ForceMode::Force, 10, 2, 10 * 0.02f / 2},
                    ForceCase{"Impulse", ForceMode::Impulse, 10, 2, 10.0f / 2},
                    ForceCase{"Acceleration", ForceMode::Acceleration, 10, 2, 10 * 0.02f},
                    ForceCase{"VelocityChange", ForceMode::VelocityChange, 10, 2, 10}),
    [](const testing::TestParamInfo<ForceCase>& i) { return std::string(i.param.name); });

struct TorqueCase {
    const char* name;
    bool relative;
    Vec3 expectedAxis;  // world axis of the spin
};

class Torques : public PhysicsTest, public testing::WithParamInterface<TorqueCase> {};

// A ball turned a quarter about Y is given a torque about x.
TEST_P(Torques, TorqueAboutWorldOrOwnAxes) {
    const TorqueCase& k = GetParam();
    Object* b = nullptr;
    start([&](Scene& s) {
        b = &ball(s, "Ball", {0, 0, 0}, Role::Dynamic, 0.5f);
        b->transform().setEulerAngles({0, 90, 0});
    });
    RigidBody& body = *b->get<RigidBody>();
    if (k.relative)
        body.addRelativeTorque({1, 0, 0}, ForceMode::Impulse);
    else
        body.addTorque({1, 0, 0}, ForceMode::Impulse);
    steps(1);
    // A solid ball of mass 1 and radius 0.5: I = 2/5 m r² = 0.1.
    const Vec3 w = body.angularVelocity();
    // An angular impulse of 1 over an inertia of 0.1 gives 10 rad/s. A ball's inertia is the same
    // about every axis, so both cases share this number.
    EXPECT_NEAR(glm::length(w), 10, 0.01f);
    // The dot product is signed, so a spin the wrong way round fails as well as one tilted by more
    // than about 0.8 degrees.
    EXPECT_GT(glm::dot(glm::normalize(w), k.expectedAxis), 0.9999f);
}

INSTANTIATE_TEST_SUITE_P(Axes, Torques,
                         testing::Values(TorqueCase{"World", false, {1, 0, 0}},
                                         // the ball's own x axis points along world -z
                                         TorqueCase{"Relative", true, {0, 0, -1}}),
                         [](const testing::TestParamInfo<TorqueCase>& i) { return std::string(i.param.name); });

using BodyTest = PhysicsTest;

TEST_F(BodyTest, BodyAddedAtRunTimeFalls) {
    Object* crate = nullptr;
    // The Static role adds a collider and no body, which is why the crate hangs in the air for the
    // first five steps.
    start([&](Scene& s) { crate = &box(s, "Crate", {0, 5, 0}, Role::Static); });
    steps(5);
    EXPECT_EQ(crate->transform().position().y, 5);
    // The body is added directly, not through a role, because the role helper switches gravity off
    // and the defaults are what is checked below.
    RigidBody* body = crate->add<RigidBody>();
    EXPECT_EQ(crate->get<Collider>()->attachedRigidBody(), body);
    EXPECT_TRUE(body->useGravity());
    EXPECT_FALSE(body->isKinematic());
    steps(25);
    const float t = 25 * kStep;
    // Semi-implicit Euler: the n-th step moves it by n·g·dt².
    EXPECT_NEAR(crate->transform().position().y, 5 - 9.81f * kStep * kStep * 25 * 26 / 2, 1e-3f);
    // After 0.5 s this is -4.905.
    EXPECT_NEAR(body->velocity().y, -9.81f * t, 1e-3f);
}

TEST_F(BodyTest, SwitchesTakeEffectAtTheNextStep) {
    Object* b = nullptr;
    start([&](Scene& s) {
        b = &ball(s, "Ball", {0, 0, 0}, Role::Kinematic);
        // The role helper turned gravity off; with it on again, only the kinematic flag can keep
        // the ball in place.
        b->get<RigidBody>()->setUseGravity(true);
    });
    RigidBody& body = *b->get<RigidBody>();
    body.addForce({100, 0, 0}, ForceMode::Impulse);
    steps(10);
    EXPECT_EQ(b->transform().position(), Vec3(0)) << "kinematic bodies ignore gravity and forces";

    body.setKinematic(false);
    steps(10);
    // Ten steps of 0.02 s give -1.962. Had gravity built up during the kinematic steps too, it
    // would be twice that.
    EXPECT_NEAR(body.velocity().y, -9.81f * 10 * kStep, 1e-3f);

    body.setUseGravity(false);
    const float y = b->transform().position().y;
    steps(10);
    // Switching gravity off stops the acceleration but keeps the speed already gained, so the ball
    // drifts on by 1.962 * 0.2 = 0.392 in these ten steps.
    EXPECT_NEAR(body.velocity().y, -9.81f * 10 * kStep, 1e-3f);
    EXPECT_NEAR(b->transform().position().y, y + body.velocity().y * 10 * kStep, 1e-3f);

    body.setFreezePosition("y");
    // The velocity is set after the freeze, with a part along the frozen axis: the steps must drop
    // the -5 and leave x alone.
    body.setVelocity({1, -5, 0});
    steps(5);
    EXPECT_NEAR(body.velocity().x, 1, 1e-4f);
    EXPECT_EQ(body.velocity().y, 0);
}

TEST_F(BodyTest, DragSlowsByAFactorEachStep) {
    Object* b = nullptr;
    start([&](Scene& s) {
        b = &ball(s, "Ball", {0, 0, 0}, Role::Dynamic);
        b->get<RigidBody>()->setDrag(2);
        b->get<RigidBody>()->setVelocity({10, 0, 0});
    });
    steps(50);
    // A factor 1 / (1 + 2·0.02) a step.
    EXPECT_NEAR(b->get<RigidBody>()->velocity().x, 10 * std::pow(1 / 1.04f, 50.0f), 0.01f);
}

}  // namespace
}  // namespace fb::test
