// The blade press: every piece the blade meets counts once; the 56th takes
// the blade from the player, and the scene starts over after the clamps have
// slid back.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "mechanics/drag_blade.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"
#include "toys/cutting/Activity1.hpp"

using namespace fb;
using namespace fb::test;
using game::Activity1;

namespace {

// The tests hold the blade's head with one finger and slide it through the rack of 56 pieces. A
// piece that is met changes its tag from "pipe" to "hitpipe", which lets the tests check the
// static counter against the scene. grab() must come before slideTo(), because it records the
// point from which the slides are measured. The scene tests at the end use no fixture: one loads
// an altered rack, the other sends random touches.
class BladePress : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("bladepress");
    Vec3 grabbed{0};
    void SetUp() override { h->frames(1); }

    Object& blade() { return h->object("Press/blade"); }
    // The end of the visit takes the drag_blade component off, so its presence tells whether the
    // player still has the blade.
    bool draggable() { return blade().get<game::drag_blade>() != nullptr; }
    void grab() {
        grabbed = h->object("Press/blade/Head").transform().position();
        h->fingerDown(0, screenOf(*h, grabbed));
        h->frames(1);
    }
    // The distance is counted downwards from the grabbed point, not from the last position, so
    // slideTo(0) brings the blade back to its start.
    void slideTo(float dy) {
        h->fingerMove(0, screenOf(*h, grabbed - Vec3(0, dy, 0)));
        h->frames(1);
    }
};

TEST_F(BladePress, EachPieceCountsOnceWithASoftPulse) {
    grab();
    // Thirty steps of 0.15 reach 4.5 down. The two passes that follow cross the same pieces and
    // must not count them again.
    for (int i = 1; i <= 30; ++i) slideTo(0.15f * i);  // down through four pipes
    for (int i = 30; i >= 0; --i) slideTo(0.15f * i);  // back up over them
    for (int i = 1; i <= 30; ++i) slideTo(0.15f * i);  // and down again
    h->frames(1);
    const int cut = Activity1::countPipe;
    EXPECT_GT(cut, 8);
    EXPECT_LT(cut, 56);
    EXPECT_EQ(taggedCount(*h, "hitpipe"), static_cast<std::size_t>(cut));
    EXPECT_EQ(taggedCount(*h, "pipe"), static_cast<std::size_t>(56 - cut));
    ASSERT_EQ(h->count("haptic.impact"), static_cast<std::size_t>(cut));
    for (auto& e : h->events("haptic.impact")) EXPECT_EQ(e["style"], "soft");
    EXPECT_TRUE(draggable());
}

TEST_F(BladePress, TheFiftySixthEndsTheVisitOnceAndTheSceneStartsOver) {
    grab();
    // The blade jumps past the whole rack between two frames, so pieces it only passed over must
    // count too.
    slideTo(12.0f);  // all the way down in one frame
    h->frames(1);
    // Once the end has begun the counter stands one above the 56 tagged pieces.
    EXPECT_EQ(Activity1::countPipe, 57);
    EXPECT_EQ(taggedCount(*h, "hitpipe"), 56u);
    EXPECT_FALSE(draggable());
    EXPECT_FALSE(h->object("Hint/ind").activeSelf());
    const int end = static_cast<int>(h->engine().frameCount());
    h->fingerUp(0);
    h->frames(10);
    EXPECT_NEAR(blade().transform().localPosition().y, -5.24f, 1e-3f);
    // 0.5 s later it rises and the motor runs once.
    h->frames(30);
    std::size_t motors = 0;
    for (auto& e : h->events("sound.play")) motors += e["clip"] == "motor";
    EXPECT_EQ(motors, 1u);
    // The reload: 0.5 + 7 × 0.2 + 0.4 s after the end began, asynchronously.
    const auto giveUp = static_cast<std::uint64_t>(end + 300);
    while (h->count("scene.request") == 0 && h->engine().frameCount() < giveUp) h->frames(1);
    const auto loads = h->events("scene.request");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["name"], "bladepress");
    EXPECT_EQ(loads[0]["async"], true);
    // 2.3 s at 60 frames a second is 138 frames.
    EXPECT_NEAR(loads[0]["frame"].get<int>() - end, 138, 4);
    h->frames(3);
    // The counter is static and survives the reload, so the new visit has to start it from zero
    // again.
    EXPECT_EQ(Activity1::countPipe, 0);
    EXPECT_EQ(taggedCount(*h, "pipe"), 56u);
}

TEST(BladePressScene, ARackOfAnotherSizeIsRefusedAtLoad) {
    try {
        Harness::json(replaced(sceneText("bladepress"), "\"count\": 8", "\"count\": 7"));
        FAIL() << "a rack of 55 pieces was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("exactly 56"), std::string::npos) << e.what();
    }
}

TEST(BladePressScene, RandomFingersKeepTheSceneBounded) {
    auto h = Harness::scene("bladepress");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    for (int round = 0; round < 6; ++round) {
        // Fixed seeds, 21 to 26, make a failure repeatable. The rounds share one scene, so objects
        // left behind would add up against the starting count.
        randomFingers(*h, 500, 21 + round);
        EXPECT_LE(h->liveObjectCount(), atStart + 2);
    }
}

}  // namespace
