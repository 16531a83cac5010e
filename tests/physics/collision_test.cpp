// Solid contacts: collision-enter reports, what collides with what, pushing.
#include "engine/physics/collider.hpp"
#include "engine/tween/tween.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

// ---- relative velocity ------------------------------------------------------------

struct ClosingCase {
    const char* name;
    Role left, right;
    float leftSpeed, rightSpeed;  // along +x; a kinematic side is carried at that speed
};

class ClosingSpeed : public PhysicsTest, public testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingSpeed, RelativeVelocityIsTheClosingSpeed) {
    const ClosingCase& k = GetParam();
    Object *left = nullptr, *right = nullptr;
    start([&](Scene& s) {
        left = &ball(s, "Left", {-1, 0, 0}, k.left, 0.25f);
        right = &ball(s, "Right", {1, 0, 0}, k.right, 0.25f);
        record(*left);
        record(*right);
    });
    if (k.left == Role::Dynamic) left->get<RigidBody>()->setVelocity({k.leftSpeed, 0, 0});
    if (k.right == Role::Dynamic) right->get<RigidBody>()->setVelocity({k.rightSpeed, 0, 0});
    for (int i = 0; i < 60; ++i) {
        if (k.left == Role::Kinematic) left->transform().setPosition({-1 + k.leftSpeed * kStep * static_cast<float>(i), 0, 0});
        steps(1);
    }
    const auto toLeft = calls("Left", Hook::Collision), toRight = calls("Right", Hook::Collision);
    ASSERT_EQ(toLeft.size(), 1u);
    ASSERT_EQ(toRight.size(), 1u);
    const float closing = k.leftSpeed - k.rightSpeed;
    // Each side sees the other coming at it.
    EXPECT_NEAR(toLeft[0].collision.relativeVelocity.x, -closing, 0.02f);
    EXPECT_NEAR(toRight[0].collision.relativeVelocity.x, closing, 0.02f);
    EXPECT_NEAR(glm::length(toLeft[0].collision.relativeVelocity), std::abs(closing), 0.02f);
    // The normal points from the other side at the receiver.
    EXPECT_LT(toLeft[0].collision.normal.x, -0.99f);
    EXPECT_GT(toRight[0].collision.normal.x, 0.99f);
    EXPECT_NEAR(toLeft[0].collision.point.y, 0, 0.01f);
    EXPECT_EQ(toLeft[0].collision.object, right);
    EXPECT_EQ(toRight[0].collision.collider, left->get<Collider>());
    EXPECT_EQ(toRight[0].collision.body, left->get<RigidBody>());
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ClosingSpeed,
    testing::Values(ClosingCase{"TwoDynamicBalls", Role::Dynamic, Role::Dynamic, 3, -2},
                    ClosingCase{"DynamicIntoStatic", Role::Dynamic, Role::Static, 4, 0},
                    ClosingCase{"KinematicIntoResting", Role::Kinematic, Role::Dynamic, 2, 0}),
    [](const testing::TestParamInfo<ClosingCase>& i) { return std::string(i.param.name); });

// ---- compound children and resting contact ---------------------------------------------

using CollisionTest = PhysicsTest;

// A body whose collider sits on a child object lands on a floor: the child's
// behaviours and the body's hear of it, once, however long it rests there.
TEST_F(CollisionTest, CompoundChildReportsToItsObjectAndTheBodysOnce) {
    Object* body = nullptr;
    start([&](Scene& s) {
        record(box(s, "Floor", {0, -0.5f, 0}, Role::Static, {10, 1, 10}));
        body = s.create("Body");
        body->transform().setPosition({0, 1, 0});
        body->add<RigidBody>();
        record(*body);
        Object& foot = ball(s, "Foot", {0, 0.5f, 0}, Role::Static, 0.25f, body);
        record(foot);
    });
    seconds(2);
    EXPECT_EQ(count("Foot", Hook::Collision, "Floor"), 1u);
    EXPECT_EQ(count("Body", Hook::Collision, "Floor"), 1u);
    const auto toFloor = calls("Floor", Hook::Collision);
    ASSERT_EQ(toFloor.size(), 1u);
    EXPECT_EQ(toFloor[0].other, "Foot");
    EXPECT_EQ(toFloor[0].collision.body, body->get<RigidBody>());
    // The foot (0.5 below the body) rests on the floor: the body stands at 0.25 + 0.5.
    EXPECT_NEAR(body->transform().position().y, 0.75f, 0.02f);
}

// A body of one box collides as the box itself; offset on its object it becomes a compound again.
// Either way it lands with its bottom on the floor, reports the contact and is hit by rays.
TEST_F(CollisionTest, AOneColliderBodyRestsOnTheFloorWithOrWithoutAnOffset) {
    for (const Vec3 centre : {Vec3(0), Vec3(0, 0.2f, 0)}) {
        log.clear();
        Object* b = nullptr;
        start([&](Scene& s) {
            record(box(s, "Floor", {0, -0.5f, 0}, Role::Static, {10, 1, 10}));
            b = &box(s, "Crate", {0, 2, 0}, Role::Dynamic, Vec3(0.6f));
            b->get<Collider>()->setCenter(centre);
            b->get<RigidBody>()->setUseGravity(true);
        });
        seconds(3);
        EXPECT_NEAR(b->transform().position().y, 0.3f - centre.y, 0.02f) << centre.y;
        EXPECT_EQ(count("Floor", Hook::Collision, "Crate"), 1u) << centre.y;
        EXPECT_TRUE(b->get<RigidBody>()->isSleeping()) << centre.y;
        const auto hit = world().raycast({{0.1f, 5, 0.1f}, {0, -1, 0}});
        ASSERT_TRUE(hit) << centre.y;
        EXPECT_EQ(hit->collider, b->get<Collider>());
        EXPECT_EQ(hit->hitObject, b);
        EXPECT_NEAR(hit->point.y, 0.6f, 0.02f) << centre.y;
    }
}

struct FloorCase {
    const char* name;
    std::function<void(Object& floor)> change;
    bool holds;
};

class FloorState : public PhysicsTest, public testing::WithParamInterface<FloorCase> {};

TEST_P(FloorState, OnlyALiveColliderHoldsABall) {
    Object *floor = nullptr, *b = nullptr;
    start([&](Scene& s) {
        floor = &box(s, "Floor", {0, -0.5f, 0}, Role::Static, {4, 1, 4});
        b = &ball(s, "Ball", {0, 1, 0}, Role::Dynamic, 0.5f);
        b->get<RigidBody>()->setUseGravity(true);
    });
    GetParam().change(*floor);
    seconds(1.5f);
    if (GetParam().holds)
        EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    else
        EXPECT_LT(b->transform().position().y, -3);
}

INSTANTIATE_TEST_SUITE_P(
    Floors, FloorState,
    testing::Values(FloorCase{"Enabled", [](Object&) {}, true},
                    FloorCase{"ColliderDisabled", [](Object& f) { f.get<Collider>()->setEnabled(false); }, false},
                    FloorCase{"ObjectInactive", [](Object& f) { f.setActive(false); }, false},
                    // a trigger takes no part in the solid contact
                    FloorCase{"MadeTrigger", [](Object& f) { f.get<Collider>()->setTrigger(true); }, false},
                    // hidden from rays, it still collides
                    FloorCase{"HiddenFromRays", [](Object& f) { f.get<Collider>()->setRaycastTarget(false); }, true}),
    [](const testing::TestParamInfo<FloorCase>& i) { return std::string(i.param.name); });

// A ball asleep on a floor falls when the floor goes away.
TEST_F(CollisionTest, SleepingBodyWakesWhenItsSupportGoes) {
    Object *floor = nullptr, *b = nullptr;
    start([&](Scene& s) {
        floor = &box(s, "Floor", {0, -0.5f, 0}, Role::Static, {4, 1, 4});
        b = &ball(s, "Ball", {0, 0.5f, 0}, Role::Dynamic, 0.5f);
        b->get<RigidBody>()->setUseGravity(true);
    });
    seconds(4);
    ASSERT_TRUE(b->get<RigidBody>()->isSleeping());
    floor->get<Collider>()->setEnabled(false);
    seconds(0.5f);
    EXPECT_LT(b->transform().position().y, -0.5f);
}

// ---- kinematic pushing ------------------------------------------------------------------

TEST_F(CollisionTest, KinematicMovedByTweenPushesDynamicBody) {
    Object *pusher = nullptr, *crate = nullptr;
    start([&](Scene& s) {
        pusher = &box(s, "Pusher", {-2, 0, 0}, Role::Kinematic);
        crate = &box(s, "Crate", {0, 0, 0}, Role::Dynamic, Vec3(0.5f));
    });
    h->engine().tweens().moveLocal(*pusher, {2, 0, 0}, 1).ease(Ease::Linear);
    seconds(1.1f);
    // The pusher's face ends at x = 2.5; the crate was driven ahead of it.
    EXPECT_GT(crate->transform().position().x, 2.6f);
    EXPECT_NEAR(crate->transform().position().y, 0, 0.1f);
    // Kinematic against static or kinematic never collides: the pusher went its way.
    EXPECT_NEAR(pusher->transform().position().x, 2, 1e-4f);
}

}  // namespace
}  // namespace fb::test
