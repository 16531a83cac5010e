// The nut: a sideways swipe screws it along the bolt in a second and a half
// with a buzz; taps and upward swipes do nothing; nothing piles up.
#include <gtest/gtest.h>

#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Nut : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("nut");
    void SetUp() override { h->frames(1); }
    float height() { return h->object("Nut").transform().localPosition().y; }
    void swipe(Vec2 from, Vec2 by) {
        h->fingerDown(0, from);
        h->frames(1);
        h->fingerMove(0, from + by);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
};

}  // namespace

TEST_F(Nut, ALeftSwipeScrewsItToTheTopInASecondAndAHalf) {
    EXPECT_TRUE(h->object("Hint").activeSelf());
    swipe({600, 900}, {-101, 100});
    EXPECT_FALSE(h->object("Hint").activeSelf()) << "the hint goes at the first touch";
    ASSERT_EQ(h->logLines(), std::vector<std::string>{"Left"});
    const auto buzz = h->events("haptic.continuous");
    ASSERT_EQ(buzz.size(), 1u);
    EXPECT_FLOAT_EQ(buzz[0]["intensity"].get<float>(), 0.1f);
    EXPECT_FLOAT_EQ(buzz[0]["duration"].get<float>(), 1.4f);
    EXPECT_EQ(h->count("sound.play"), 1u);
    h->frames(45);
    EXPECT_LT(height(), 2.0f) << "still on its way after 0.75 s";
    h->frames(50);
    EXPECT_NEAR(height(), 2.07f, 1e-4f);
    // At the top a left swipe stops nothing it has not started: no sound, no buzz.
    swipe({600, 900}, {-300, 0});
    EXPECT_EQ(h->count("haptic.continuous"), 1u);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->logLines().back(), "Left");
}

TEST_F(Nut, TapsAndSwipesThatAreNotSidewaysDoNothing) {
    swipe({600, 900}, {0, 0});
    swipe({600, 900}, {-100, 100});
    swipe({600, 900}, {30, -200});
    EXPECT_TRUE(h->logLines().empty());
    EXPECT_EQ(h->count("haptic.continuous"), 0u);
    h->frames(100);
    EXPECT_NEAR(height(), -1.79f, 1e-4f);
}

TEST_F(Nut, ASwipeDuringAMoveStartsAFreshSecondAndAHalfFromWhereItIs) {
    swipe({600, 900}, {-200, 0});
    h->frames(60);  // about two thirds of the way up
    const float midway = height();
    swipe({400, 900}, {250, 0});  // back down from here
    EXPECT_EQ(h->logLines().back(), "Right");
    h->frames(60);
    EXPECT_GT(height(), -1.79f + 0.05f) << "a full 1.5 s for the way back";
    h->frames(40);
    EXPECT_NEAR(height(), -1.79f, 1e-4f);
    EXPECT_GT(midway, 0.5f);
}

TEST_F(Nut, FiveHundredSwipesLeaveNoTweensBehind) {
    for (int i = 0; i < 500; ++i) swipe({600, 900}, {i % 2 ? 200.0f : -200.0f, 0});
    h->frames(120);
    EXPECT_LE(h->engine().tweens().activeCount(), 2u) << "at most the nut's own spin and move";
}
