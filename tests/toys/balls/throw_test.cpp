// The throwing booth in its own scene file: the swipe throw, the catching
// volume that hands back a fresh ball and counts the cans to ten.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/balls/ball_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Throw : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("throw");
    void SetUp() override { h->frames(20); }

    RigidBody& ball() { return h->component<RigidBody>("BallHolder/Ball"); }
    float field(const char* name) { return stateOf(*h, "BallHolder/Ball", "SwipeScript", name).get<float>(); }

    // One finger from `from` to `to`, lifted `frames` frames after it touched.
    void swipe(Vec2 from, Vec2 to, int frames) {
        h->fingerDown(0, from);
        h->frames(frames - 1);
        h->fingerMove(0, to);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
    // Drops a body into the catching volume below the booth.
    void intoCatcher(const std::string& path) {
        Object& o = h->object(path);
        if (auto* b = o.get<RigidBody>(); b && !b->isKinematic()) b->movePosition({3, -3, 6});
        else o.transform().setPosition({3, -3, 6});
    }
};

TEST_F(Throw, AnUpwardSwipePushesByItsLengthSidewaysAndUpAndByItsSpeedForward) {
    const float k = field("throwForceInXandY"), kz = field("throwForceInZ");
    // (500, 300) to (700, 900) in half a second.
    swipe({500, 300}, {700, 900}, 30);
    EXPECT_NEAR(field("timeInterval"), 0.5f, 1e-4f);
    EXPECT_FALSE(ball().isKinematic());
    h->frames(2);
    // One step of the force on the 0.5 kg ball: (200 k, 600 k, 2 kz) N × 0.02 s / 0.5 kg.
    const Vec3 v = ball().velocity();
    const float perNewton = 0.02f / 0.5f;
    EXPECT_NEAR(v.x, 200 * k * perNewton, 0.02f);
    EXPECT_NEAR(v.z, 2 * kz * perNewton, 0.02f);
    EXPECT_LT(v.y, 600 * k * perNewton);
    EXPECT_GT(v.y, 600 * k * perNewton - 0.45f) << "at most two steps of gravity since";
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("sound.play")[0]["clip"], "whoosh");
}

struct FlatSwipe {
    const char* name;
    Vec2 to;
};

class FlatSwipes : public Throw, public ::testing::WithParamInterface<FlatSwipe> {};

TEST_P(FlatSwipes, ThrowNothingAndMakeNoSound) {
    swipe({500, 900}, GetParam().to, 12);
    h->frames(30);
    EXPECT_TRUE(ball().isKinematic());
    EXPECT_NEAR(glm::length(ball().velocity()), 0, 1e-5f);
    EXPECT_EQ(h->count("sound.play"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Swipes, FlatSwipes,
                         ::testing::Values(FlatSwipe{"Level", {800, 900}}, FlatSwipe{"Downward", {520, 300}},
                                           FlatSwipe{"Still", {500, 900}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Throw, ALoneBallCaughtIsReplacedByOneFreshBallInTheHand) {
    intoCatcher("BallHolder/Ball");
    h->frames(2);
    ASSERT_EQ(h->object("BallHolder").transform().childCount(), 1u);
    Object& fresh = h->object("BallHolder").transform().child(0).object();
    EXPECT_EQ(fresh.tag(), "ball");
    const Vec3 p = fresh.transform().position();
    EXPECT_NEAR(glm::distance(p, Vec3(0, -1.54f, -1.61f)), 0, 1e-4f);
    EXPECT_TRUE(fresh.get<RigidBody>()->isKinematic());
}

TEST_F(Throw, ABallCaughtFromACrowdedHolderClearsItWithoutAFreshBall) {
    h->scene().create("Spare", &h->object("BallHolder"));
    intoCatcher("BallHolder/Ball");
    h->frames(2);
    EXPECT_EQ(h->object("BallHolder").transform().childCount(), 0u);
    EXPECT_EQ(h->count("clone"), 0u);
}

// The fresh ball arrives while the finger that threw is still down: lifting
// it higher up must not fling the new ball from a start it never saw.
TEST_F(Throw, AFreshBallIgnoresTheEndOfATouchThatBeganBeforeIt) {
    h->fingerDown(0, Vec2(540, 200));
    h->frames(2);
    intoCatcher("BallHolder/Ball");
    h->frames(2);
    h->fingerMove(0, Vec2(540, 1500));
    h->frames(1);
    h->fingerUp(0);
    h->frames(5);
    Object& fresh = h->object("BallHolder").transform().child(0).object();
    EXPECT_TRUE(fresh.get<RigidBody>()->isKinematic());
    EXPECT_EQ(h->count("sound.play"), 0u);
    // Its own swipe still throws.
    swipe({540, 300}, {560, 1000}, 12);
    EXPECT_FALSE(fresh.get<RigidBody>()->isKinematic());
}

TEST_F(Throw, TheTenthCanCaughtPlaysTheBoothAgain) {
    for (int i = 1; i <= 9; ++i) {
        intoCatcher("Cans/Can" + std::to_string(i));
        h->frames(3);
    }
    EXPECT_EQ(countLogLines(*h, "cane value is = 9"), 1u);
    EXPECT_EQ(h->count("scene.loaded"), 1u);
    EXPECT_EQ(stateOf(*h, "Catcher", "hitColPlane", "countCane").get<int>(), 9);
    intoCatcher("Cans/Can10");
    h->frames(3);
    EXPECT_EQ(countLogLines(*h, "cane value is = 10"), 1u);
    const auto loads = h->events("scene.loaded");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]["name"], "throw");
    EXPECT_EQ(h->scene().findAllWithTag("cane").size(), 10u);
    EXPECT_EQ(stateOf(*h, "Catcher", "hitColPlane", "countCane").get<int>(), 0);
}

TEST_F(Throw, AThrowAtThePyramidKnocksCansIntoTheCatcher) {
    swipe({540, 500}, {545, 1300}, 9);
    h->frames(static_cast<int>(3.0f / h->dt()));
    EXPECT_GE(h->count("sound.oneshot"), 1u) << "the ball clicked on what it hit";
    EXPECT_GE(countLogLines(*h, "cane value is = 1"), 1u);
}

}  // namespace
