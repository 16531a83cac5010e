// The simple dimple in its own scene file: two bubbles a side, pressed in by
// their animators, a soft pulse, and a turn that a disable freezes for good.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/pop/board_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Plays the dimple scene frame by frame with simulated fingers and reads the outcome from animator
// flags, blend weights, board angle and counted sound and haptic events. Pressing both bubbles of
// a side starts a delayed turn to the other side, which then gets armed while the side turned away
// is released. The tests time that cycle, cut it short by switching the object off, and run it
// without vibration.
constexpr Vec3 kFrontFacing{90, 0, -180};
constexpr Vec3 kBackFacing{90, 0, 0};

class Dimple : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("dimple");

    void SetUp() override { h->frames(1); }
    // This is the animator's flag, already set after the first frame of a touch; the visible press
    // follows over later frames and is read with popWeight.
    bool pressed(const std::string& path) { return h->component<Animator>(path).getBool("playIt"); }
    // A touch takes two frames, one with the finger down and one after it is lifted, so pressBoth
    // uses four.
    void press(const std::string& path) {
        h->fingerDown(0, path);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
    void pressBoth(const std::string& side) {
        press(bubble(side, 0));
        press(bubble(side, 1));
    }
};

TEST_F(Dimple, APressPlaysTheBubblesPressAnimationWithASoundAndASoftPulse) {
    h->fingerDown(0, bubble("Front", 1));
    h->frames(1);
    EXPECT_TRUE(pressed(bubble("Front", 1)));
    EXPECT_FALSE(pressed(bubble("Front", 0)));
    EXPECT_FALSE(armed(*h, bubble("Front", 1)));
    ASSERT_EQ(h->count("sound.play"), 1u);
    ASSERT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "soft");
    h->frames(12);
    EXPECT_NEAR(popWeight(*h, bubble("Front", 1)), 100, 1e-3) << "the animation presses the bubble right in";
    h->frames(30);
    EXPECT_EQ(h->count("sound.play"), 1u) << "a pressed bubble stays pressed";
}

TEST_F(Dimple, TheSecondPressTurnsTheBoardAndTheFrontComesBackOut) {
    pressBoth("Front");
    EXPECT_EQ(h->field<int>("Dimple", "simpleDimple", "count"), 0);
    EXPECT_EQ(h->field<bool>("Dimple", "simpleDimple", "rotate1"), false);
    h->frames(27);
    EXPECT_LT(degreesFrom(*h, "Board", kFrontFacing), 0.01f);
    // The board still rests after 27 frames and has arrived after 27 + 35 = 62, the wait used
    // again for the way back.
    h->frames(35);
    EXPECT_LT(degreesFrom(*h, "Board", kBackFacing), 0.01f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(armed(*h, bubble("Back", i))) << i;
        EXPECT_FALSE(pressed(bubble("Front", i))) << i;
    }
    h->frames(30);
    EXPECT_NEAR(popWeight(*h, bubble("Front", 0)), 0, 1e-3) << "the turned-away bubbles spring back out";

    pressBoth("Back");
    h->frames(62);
    EXPECT_LT(degreesFrom(*h, "Board", kFrontFacing), 0.01f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(armed(*h, bubble("Front", i))) << i;
        EXPECT_FALSE(pressed(bubble("Back", i))) << i;
    }
    EXPECT_EQ(h->count("sound.play"), 4u);
}

TEST_F(Dimple, DisabledDuringATurnTheBoardStaysFrozenEvenWhenEnabledAgain) {
    pressBoth("Front");
    h->frames(40);  // well into the turn
    h->object("Dimple").setActive(false);
    h->frames(1);
    const Quat frozen = h->object("Board").transform().localRotation();
    const float turned = degreesFrom(*h, "Board", kFrontFacing);
    // Forty frames lie between 27, when the board still faced front, and 62, when it had arrived,
    // so the angle must be partway.
    EXPECT_GT(turned, 5);
    EXPECT_LT(turned, 175);
    h->frames(60);
    h->object("Dimple").setActive(true);
    h->frames(120);
    EXPECT_EQ(h->object("Board").transform().localRotation(), frozen);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(armed(*h, bubble("Back", i))) << "the next side is never armed";
    // A bubble that was never armed takes no press, so the count stays at the two front sounds.
    press(bubble("Back", 0));
    EXPECT_EQ(h->count("sound.play"), 2u);
}

TEST_F(Dimple, NoPulseWithVibrationOff) {
    game::Home::isVibrate = false;
    pressBoth("Front");
    EXPECT_EQ(h->count("sound.play"), 2u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
}

}  // namespace
