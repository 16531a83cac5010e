// The ball gun in its own scene file, fired through its hold control.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body_2d.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/balls/ball_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// The tests fire the gun either by holding its control or by calling clickIt, then count "clone"
// events, one for each ball fired. The lamp shows the state from outside: out while the trigger is
// held, lit again once it is let go. Five frames run before each test begins.
class BallGun : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("ballgun");
    void SetUp() override { h->frames(5); }
    // Adding a half rounds to the nearest frame: 0.15 s gives 9 even if the division comes out at
    // 8.999.
    void seconds(float s) { h->frames(static_cast<int>(s / h->dt() + 0.5f)); }
    std::vector<double> shotTimes() {
        std::vector<double> t;
        for (auto& e : h->events("clone")) t.push_back(e["t"].get<double>());
        return t;
    }
    bool lampOn() { return h->object("Canvas/Gun/Body/Lamp").activeSelf(); }
};

TEST_F(BallGun, HoldingTheTriggerFiresTenBallsASecondUntilLetGo) {
    ASSERT_TRUE(lampOn());
    h->press("Canvas/Fire");
    h->frames(1);
    // Read after the frame that handles the press. The first ball is due 0.1 s after this and the
    // tenth at 1.0 s, each within a frame.
    const double pressed = h->engine().time();
    EXPECT_FALSE(lampOn());
    seconds(1.0f);
    auto t = shotTimes();
    ASSERT_EQ(t.size(), 10u);
    for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i] - pressed, 0.1 * double(i + 1), h->dt() + 1e-6) << i;
    EXPECT_EQ(h->count("sound.play"), 10u);
    EXPECT_EQ(h->count("haptic.impact"), 10u);

    h->release("Canvas/Fire");
    h->frames(1);
    EXPECT_TRUE(lampOn());
    // A stream that went on would add about ten to this in the next second.
    const std::size_t fired = h->count("clone");
    seconds(1.0f);
    EXPECT_EQ(h->count("clone"), fired);
}

TEST_F(BallGun, AFiredBallLeavesTheGunAtItsMuzzleAndRises) {
    h->call("ball2D", "clickIt");
    // Falls between the first ball at 0.1 s and the second at 0.2 s, so exactly one is out.
    seconds(0.15f);
    ASSERT_EQ(liveChildren(*h, "Canvas/Shots"), 1u);
    Object& shot = h->object("Canvas/Shots").transform().child(0).object();
    const Vec2 v = shot.get<RigidBody2D>()->velocity();
    EXPECT_GT(v.y, 12);
    EXPECT_NEAR(v.x, 0, 0.01f);
    EXPECT_NEAR(shot.transform().localPosition().x, 0, 1);
    EXPECT_GT(shot.transform().localPosition().y, -640 + 215 - 1);
}

TEST_F(BallGun, ClickingTwiceDoesNotDoubleTheStream) {
    h->call("ball2D", "clickIt");
    h->frames(3);
    h->call("ball2D", "clickIt");
    h->frames(1);
    // About 64 frames have passed since the first click, room for ten balls from one stream; two
    // streams would give about twenty.
    seconds(1.0f);
    EXPECT_LE(h->count("clone"), 11u);
    EXPECT_GE(h->count("clone"), 10u);
}

TEST_F(BallGun, TheTriggerLetsGoWhenItIsSwitchedOffWhileHeld) {
    h->press("Canvas/Fire");
    seconds(0.5f);
    h->object("Canvas/Fire").setActive(false);
    h->frames(1);
    EXPECT_TRUE(lampOn());
    const std::size_t fired = h->count("clone");
    seconds(0.5f);
    EXPECT_EQ(h->count("clone"), fired);
}

TEST_F(BallGun, AMinuteOfHoldingKeepsOnlyTheLastFewSecondsOfBalls) {
    h->press("Canvas/Fire");
    std::size_t most = 0;
    for (int s = 0; s < 60; ++s) {
        seconds(1.0f);
        most = std::max(most, liveChildren(*h, "Canvas/Shots"));
    }
    EXPECT_GE(h->count("clone"), 590u);
    const float life = stateOf(*h, "Canvas/Shots", "ball2D", "ballLife").get<float>();
    // Ten balls a second, each living ballLife seconds, bound the number alive at once. A life of
    // 3 s would allow 29 to 31.
    EXPECT_LE(most, static_cast<std::size_t>(life * 10) + 1);
    EXPECT_GE(most, static_cast<std::size_t>(life * 10) - 1);
}

}  // namespace
