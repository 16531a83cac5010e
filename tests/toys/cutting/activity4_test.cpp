// The rotary cutter: the button arms after 1 s, one press swings the blades
// through the pipe and knocks out all 36 pieces, and the machine lays in a new
// pipe and arms again; presses while it is busy do nothing.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"
#include "toys/cutting/activity4.hpp"

using namespace fb;
using namespace fb::test;
using game::activity4;

namespace {

class RotaryCutter : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("rotarycutter");
    void SetUp() override { h->frames(1); }

    std::size_t runs() {
        std::size_t n = 0;
        for (auto& e : h->events("sound.play")) n += e["clip"] == "blade_swish";
        return n;
    }
    // A tap on the button: down in one frame, up (the click) in the next.
    void press() {
        h->click("Controls/Go");
        h->frames(3);
    }
    // Presses and waits until the machine is ready again; returns the pieces knocked out meanwhile.
    std::size_t cycle() {
        const std::size_t before = h->count("haptic.impact");
        press();
        for (int f = 0; f < 600 && !(activity4::countPiece == 0 && ready()); ++f) h->frames(1);
        return h->count("haptic.impact") - before;
    }
    bool ready() {
        const auto dump = h->dump();
        for (auto& o : dump["objects"])
            if (o["path"] == "Machine")
                for (auto& b : o["behaviours"])
                    if (b["type"] == "activity4") return b["fields"]["clickOnce"].get<bool>();
        return false;
    }
};

TEST_F(RotaryCutter, PressesDuringTheFirstSecondDoNothing) {
    press();
    h->frames(20);
    press();
    EXPECT_EQ(runs(), 0u);
    EXPECT_EQ(activity4::countPiece, 0);
    h->frames(40);
    press();
    EXPECT_EQ(runs(), 1u);
}

TEST_F(RotaryCutter, OnePressKnocksOutAllThirtySixEveryTime) {
    h->frames(61);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ready());
        const auto clonesBefore = h->count("clone");
        EXPECT_EQ(cycle(), 36u);
        EXPECT_EQ(h->count("clone"), clonesBefore + 1);  // a new pipe laid in
        EXPECT_EQ(taggedCount(*h, "piece"), 36u);
    }
    for (auto& e : h->events("haptic.impact")) EXPECT_EQ(e["style"], "medium");
    EXPECT_EQ(runs(), 3u);
}

TEST_F(RotaryCutter, PressesWhileTheBladesRunOrTheMachineResetsDoNothing) {
    h->frames(61);
    press();
    // The run, the swing back and the new pipe take about 3.8 s; press all through the first 3.
    for (int i = 0; i < 8; ++i) {
        h->frames(20);
        press();
    }
    EXPECT_FALSE(ready());
    EXPECT_EQ(runs(), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 36u);
}

TEST(RotaryCutterScene, APipeOfAnotherSizeIsRefusedAtLoad) {
    try {
        Harness::json(replaced(sceneText("rotarycutter"), "\"count\": 36", "\"count\": 35"));
        FAIL() << "a 35-piece pipe was accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("exactly 36"), std::string::npos) << e.what();
    }
}

TEST(RotaryCutterScene, TenMinutesOfPressingKeepTheSceneBounded) {
    auto h = Harness::scene("rotarycutter");
    h->frames(1);
    const std::size_t atStart = h->liveObjectCount();
    std::size_t most = 0;
    for (int second = 0; second < 600; ++second) {
        h->click("Controls/Go");
        h->frames(60);
        most = std::max(most, h->liveObjectCount());
    }
    EXPECT_GT(h->count("clone"), 100u);
    EXPECT_LE(most, atStart + 37);
    randomFingers(*h, 2000, 3);
    EXPECT_LE(h->liveObjectCount(), atStart + 37);
}

}  // namespace
