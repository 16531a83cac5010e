// The bell: a tap on it swings and rings it, and it always comes to rest
// exactly upright.
#include <gtest/gtest.h>

#include "tests/support/harness.hpp"
#include "tests/toys/music/music_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Taps parts of the "bell" scene with the mouse and watches the rotation of BellBody along with
// the recorded sounds and pulses. Each tap lasts two frames, one pressed and one released, so its
// events are already recorded when it returns. The swing is measured as the unsigned angle away
// from upright, in degrees.
class BellScene : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("bell");
    void SetUp() override { h->frames(1); }
    void tap(const std::string& path) {
        h->mouseDown(path);
        h->frames(1);
        h->mouseUp();
        h->frames(1);
    }
    Quat rotation() { return h->object("BellBody").transform().rotation(); }
    float swing() { return glm::degrees(glm::angle(rotation())); }
};

TEST_F(BellScene, ATapOnTheBellSwingsItAboutZAndRingsWithASoftPulse) {
    tap("BellBody/Bell");
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("sound.play")[0]["object"], "BellManager");
    EXPECT_EQ(h->events("sound.play")[0]["clip"], "bell");
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "soft");
    float most = 0;
    for (int f = 0; f < 60; ++f) {
        h->frames(1);
        most = std::max(most, swing());
        const Vec3 axis = glm::axis(rotation());
        // The axis of a rotation close to zero is poorly defined, so it is checked only above half
        // a degree. The absolute value allows for swings to either side.
        if (swing() > 0.5f) EXPECT_GT(std::abs(axis.z), 0.999f) << f;
    }
    EXPECT_GT(most, 2.0f);
    // The small excess over 8 degrees leaves room for rounding.
    EXPECT_LE(most, 8.01f);
}

TEST_F(BellScene, AfterTheShakeItsWorldRotationIsExactlyZero) {
    tap("BellBody/Bell");
    h->frames(20);
    tap("BellBody/Bell");  // a second swing on top of the first
    h->frames(130);
    EXPECT_EQ(h->count("sound.play"), 2u);
    // Compared exactly, without a tolerance: a bell that merely eased to nearly upright would
    // fail, and so would w = -1, although that stands for the same rotation.
    const Quat q = rotation();
    EXPECT_EQ(q.w, 1.0f);
    EXPECT_EQ(q.x, 0.0f);
    EXPECT_EQ(q.y, 0.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST_F(BellScene, OnlyTheBellItselfAnswersATap) {
    // The yoke is under BellBody like the bell, so being part of the moving body is not enough to
    // answer a tap.
    for (const char* other : {"Stand/PostL", "Stand/Beam", "Stand/Base", "BellBody/Yoke"}) tap(other);
    EXPECT_EQ(h->count("sound.play"), 0u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
    h->frames(5);
    EXPECT_EQ(swing(), 0.0f);
}

}  // namespace
