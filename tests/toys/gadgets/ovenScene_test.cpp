// The oven: doors slide in, the count climbs while the player scrubs, a door
// past 100.7 slides out and goes, a sparkle bursts and the next door comes.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/pop/board_probe.hpp"
#include "toys/gadgets/ovenScene.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Oven : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("oven");
    void SetUp() override { h->frames(1); }
    void setFill(float f) { h->component<UIImage>("Canvas/Track/Window/Fill").setFillAmount(f); }
    float fill() { return h->component<UIImage>("Canvas/Track/Window/Fill").fillAmount(); }
    std::string label() { return h->component<UIText>("Canvas/Count").text(); }
    bool complete() { return h->fieldJson("Kitchen", "ovenScene", "complete").get<bool>(); }
    std::size_t doors() {
        std::size_t n = 0;
        for (const auto& r : h->scene().roots()) n += r->name().rfind("OvenDoor", 0) == 0;
        return n;
    }
    // Holds a finger in the top corner, clear of the door's grime.
    void holdAside() { h->fingerDown(0, Vec2(40, 1500)); }
    // Waits for the current door to be ready, then finishes it.
    void finishOne() {
        for (int i = 0; i < 400 && !complete(); ++i) h->frames(1);
        ASSERT_TRUE(complete());
        setFill(0.7f);
        holdAside();
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
};

}  // namespace

TEST_F(Oven, JustOverAHundredShowsAHundredWithoutFinishing) {
    // The first door can already be finished while it slides in.
    EXPECT_TRUE(complete());
    setFill(100.5f / 150);
    holdAside();
    h->frames(2);
    EXPECT_EQ(label(), "100%");
    EXPECT_TRUE(complete());
    EXPECT_EQ(h->count("clone"), 1u) << "only the first door so far";

    setFill(100.8f / 150);
    h->frames(1);
    EXPECT_FALSE(complete());
    EXPECT_EQ(h->count("clone"), 3u) << "the sparkle and the next door";
    EXPECT_EQ(h->events("sound.play").back()["object"], "Done");
    EXPECT_FALSE(h->object("Sponge").activeSelf());
    EXPECT_FALSE(h->object("Canvas/Scrubber").activeSelf());
    EXPECT_FALSE(h->component<UIText>("Canvas/Count").enabled());
}

TEST_F(Oven, TheFinishedDoorGoesAboutTwoSecondsLaterAndTheNextReadsNought) {
    finishOne();
    const double finished = h->engine().time();
    EXPECT_EQ(doors(), 2u);
    h->frames(150);
    const auto gone = h->events("destroy");
    ASSERT_FALSE(gone.empty());
    const double after = gone.front()["t"].get<double>() - finished;
    EXPECT_NEAR(after, 2.1, 0.05);
    EXPECT_EQ(doors(), 1u);
    // Ready again, with the fill started over for the new door.
    EXPECT_TRUE(complete());
    EXPECT_EQ(label(), "0%");
    EXPECT_TRUE(h->object("Sponge").activeSelf());
}

TEST_F(Oven, TwentyCyclesLeaveNoPile) {
    h->frames(150);
    const std::size_t start = h->objectCount();
    for (int i = 0; i < 20; ++i) finishOne();
    h->frames(200);
    EXPECT_LE(h->objectCount(), start + 40) << "at most one door and one sparkle in flight";
    EXPECT_EQ(doors(), 1u);
}

TEST_F(Oven, ScrubbingTheDoorWipesItCleanAndFinishesIt) {
    h->frames(130);  // the first door is in place and ready
    ASSERT_TRUE(complete());
    // Sweep the finger over the glass, row by row, as a player would.
    const Vec2 topLeft = h->screenPoint("OvenDoor/Grime/Spot00");
    const Vec2 bottomRight = h->screenPoint("OvenDoor/Grime/Spot29");
    h->fingerDown(0, topLeft);
    h->frames(1);
    const int rows = 9, steps = 24;
    for (int r = 0; r <= rows && complete(); ++r) {
        const float y = topLeft.y + (bottomRight.y - topLeft.y) * static_cast<float>(r) / rows;
        for (int s = 0; s <= steps && complete(); ++s) {
            const float t = static_cast<float>(r % 2 ? steps - s : s) / steps;
            h->fingerMove(0, Vec2(topLeft.x + (bottomRight.x - topLeft.x) * t, y));
            h->frames(1);
        }
    }
    EXPECT_FALSE(complete()) << "a wiped door is finished";
    // The finished door is the one that was wiped: most of its grime is gone.
    Object* done = h->object("Kitchen").get<game::ovenScene>()->prev.get();
    ASSERT_NE(done, nullptr);
    int left = 0;
    Transform& grime = done->transform().child(done->transform().childCount() - 1);
    ASSERT_EQ(grime.object().name(), "Grime");
    for (const auto& spot : grime.children()) left += spot->activeSelf();
    EXPECT_LT(left, 10) << "of 30 spots";
    h->fingerUp(0);
    h->frames(1);
    // The next door starts dirty: the count and the fill start over.
    EXPECT_FLOAT_EQ(fill(), 0);
}

TEST(OvenFile, AnOvenThatCouldNotCleanUpIsRefused) {
    const std::string good =
        R"("count": "@Count", "fill": "@Fill", "nextObj": "OvenDoor", "sponge": "@S", "soundObj": "@S",
           "part1": "OvenSparkle", "partS": "@Snd")";
    struct Case {
        std::string fields;
        const char* fault;
    };
    const Case cases[] = {
        {good, ""},
        {R"("count": "@Count", "fill": "@Fill", "nextObj": "OvenSparkle", "sponge": "@S", "soundObj": "@S",
            "part1": "OvenSparkle", "partS": "@Snd")", "must carry a disabled destPrev"},
        {R"("count": "@Count", "fill": "@S", "nextObj": "OvenDoor", "sponge": "@S", "soundObj": "@S",
            "part1": "OvenSparkle", "partS": "@Snd")", "fill: \"S\" has no image"},
        {R"("count": "@Count", "fill": "@Fill", "nextObj": "OvenDoor", "sponge": "@S", "soundObj": "@S",
            "partS": "@Snd")", "part1: must name a template"},
    };
    for (const Case& c : cases) {
        const std::string scene = R"({"objects": [
            {"name": "Count", "components": [{"type": "text", "text": "0%"}]},
            {"name": "Fill", "components": [{"type": "image", "sprite": "rect"}]},
            {"name": "S"},
            {"name": "Snd", "components": [{"type": "sound", "clip": "ding"}]},
            {"name": "Toy", "behaviours": [{"type": "ovenScene", )" + c.fields + "}]}]}";
        if (!*c.fault) {
            EXPECT_NO_THROW(Harness::json(scene));
            continue;
        }
        try {
            Harness::json(scene);
            ADD_FAILURE() << c.fields;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}
