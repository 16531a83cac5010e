// The pipe slicer through one visit: the tray slides in, a pipe drops, the
// knife is handed over 1.1 s after the pipe, two cuts, and the scene starts
// over 1 s after the second.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "mechanics/drag_blade2.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"
#include "toys/cutting/cutting2.hpp"

using namespace fb;
using namespace fb::test;
using game::cutting2;

namespace {

class PipeSlicing : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("pipeslice");
    void SetUp() override { h->frames(1); }

    Object& knife() { return h->object("knife"); }
    bool draggable() { return knife().get<game::drag_blade2>() != nullptr; }
    int frame() { return static_cast<int>(h->engine().frameCount()); }
    int lastCloneFrame() { return h->events("clone").back()["frame"].get<int>(); }
    void until(int f) {
        while (frame() < f) h->frames(1);
    }
    // Takes the knife by its blade and swipes it to the cut end of the pipe lying
    // under it, in one frame.
    void cut(const std::string& endPath) {
        h->fingerDown(0, screenOf(*h, h->object("knife/Look/Blade").transform().position()));
        h->frames(1);
        h->fingerMove(0, screenOf(*h, h->object(endPath).transform().position() - Vec3(1.2f, 0, 0)));
        h->frames(2);
        h->fingerUp(0);
        h->frames(1);
    }
};

TEST_F(PipeSlicing, TheKnifeIsHandedOverOnly1point1SecondsAfterThePipeComes) {
    until(66);
    ASSERT_EQ(h->count("clone"), 1u);
    const int created = lastCloneFrame();
    EXPECT_EQ(created, 66);  // 1.1 s after the start
    // The landing sound and a light pulse 0.3 s after.
    until(created + 19);
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("sound.play")[0]["frame"], created + 18);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "light");
    // A press on the knife before the hand-over does nothing.
    h->fingerDown(0, screenOf(*h, h->object("knife/Look/Blade").transform().position()));
    h->frames(1);
    h->fingerMove(0, screenOf(*h, h->object("Pipe/End").transform().position()));
    h->frames(2);
    h->fingerUp(0);
    EXPECT_NEAR(knife().transform().localPosition().z, 14.29508f, 1e-3f);
    while (frame() < created + 66) {
        EXPECT_FALSE(draggable()) << frame();
        h->frames(1);
    }
    h->frames(2);
    EXPECT_TRUE(draggable());
    EXPECT_EQ(cutting2::countPipe, 0);
    EXPECT_NEAR(h->object("TrayRig/Tray").transform().localPosition().x, 3.7f, 1e-3f);
}

TEST_F(PipeSlicing, TwoCutsThenTheSceneStartsOver) {
    until(140);
    ASSERT_TRUE(draggable());
    cut("Pipe/End");
    // The end flies off, the pipe goes to the tray, the knife is taken back.
    EXPECT_EQ(cutting2::countPipe, 2);
    EXPECT_FALSE(draggable());
    Object& first = h->object("TrayRig/Tray/Pipe");
    EXPECT_EQ(h->object("TrayRig/Tray/Pipe/End").tag(), "hitpipe");
    EXPECT_EQ(h->events("haptic.impact").back()["style"], "soft");
    EXPECT_EQ(h->events("sound.play").back()["clip"], "slice");
    (void)first;
    // The hint keeps moving until the second pipe is down.
    EXPECT_TRUE(h->object("Hint/ind").activeSelf());
    const int firstCut = frame();
    until(firstCut + 50);  // 0.2 s delay and a 0.6 s glide
    EXPECT_NEAR(knife().transform().localPosition().z, 14.29508f, 1e-3f);
    // The tray slides aside 0.5 s after the cut and the second pipe drops 1 s later.
    until(firstCut + 100);
    ASSERT_EQ(h->count("clone"), 2u);
    const int second = lastCloneFrame();
    EXPECT_NEAR(second - firstCut, 90, 2);
    until(second + 67);
    EXPECT_TRUE(draggable());
    EXPECT_FALSE(h->object("Hint/ind").activeSelf());
    cut("Pipe/End");
    EXPECT_EQ(cutting2::countPipe, 4);
    const int secondCut = frame();
    // 1 s later the scene loads itself again, at once.
    until(secondCut + 62);
    const auto loads = h->events("scene.request");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0]["name"], "pipeslice");
    EXPECT_EQ(loads[0]["async"], false);
    EXPECT_NEAR(loads[0]["frame"].get<int>() - secondCut, 58, 3);
    h->frames(2);
    EXPECT_EQ(cutting2::countPipe, 0);
    EXPECT_EQ(taggedCount(*h, "hitpipe"), 0u);
}

struct BadPipe {
    const char* what;
    const char* from;
    const char* to;
    const char* fault;
};

class PipeTemplate : public ::testing::TestWithParam<BadPipe> {};

TEST_P(PipeTemplate, IsRefusedAtLoad) {
    const BadPipe& k = GetParam();
    try {
        Harness::json(replaced(sceneText("pipeslice"), k.from, k.to));
        FAIL() << k.what << " was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(k.fault), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PipeTemplate,
    testing::Values(BadPipe{"an end that is the pipe itself", "\"name\": \"Pipe\",",
                            "\"name\": \"Pipe\", \"tag\": \"pipe\",",
                            "not the pipe itself"},
                    BadPipe{"a pipe with two ends", "\"name\": \"S0\",", "\"name\": \"S0\", \"tag\": \"pipe\",",
                            "exactly one end"},
                    BadPipe{"a knife of another name", "\"knife\": \"@knife\"", "\"knife\": \"@Table\"",
                            "works only on an object named"}));

TEST(PipeSlicer, RandomFingersForAWhileKeepTheSceneBounded) {
    auto h = Harness::scene("pipeslice");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    for (int round = 0; round < 6; ++round) {
        randomFingers(*h, 500, 11 + round);
        EXPECT_LE(h->liveObjectCount(), atStart + 20);
    }
}

}  // namespace
