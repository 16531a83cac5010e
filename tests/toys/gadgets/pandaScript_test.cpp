// The panda press: held down, the handle reaches the first panda, which
// squashes and cries; released, it laughs; when its squash has played out the
// platform brings the second, and after that one the press starts over.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/error.hpp"
#include "engine/ui/ui_rect.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "toys/gadgets/pandaScript.hpp"

using namespace fb;
using namespace fb::test;
using game::pandaScript;

namespace {

class PandaPress : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("panda");
    void SetUp() override {
        pandaScript::count = 3;  // left over from an earlier visit
        h->frames(90);           // the platform has brought the first panda
    }
    Vec2 button() { return UIRect::of(h->object("Canvas/PressButton")).screenCentre(); }
    void hold(int frames) {
        h->fingerDown(0, button());
        h->frames(frames);
    }
    void release(int frames = 1) {
        h->fingerUp(0);
        h->frames(frames);
    }
    std::size_t sounds(const std::string& object) {
        std::size_t n = 0;
        for (const auto& e : h->events("sound.play")) n += e["object"] == object;
        return n;
    }
    bool flag(const char* panda, const char* name) {
        return h->component<Animator>(std::string("Platform/") + panda).getBool(name);
    }
};

}  // namespace

TEST_F(PandaPress, StartsOnTheFirstPanda) {
    EXPECT_EQ(pandaScript::count, 0);
    EXPECT_TRUE(pandaScript::playIt);
    EXPECT_FALSE(pandaScript::playIt2);
    EXPECT_FALSE(pandaScript::playS);
}

TEST_F(PandaPress, LettingGoBeforeThePandaIsReachedRaisesTheHandleWithoutALaugh) {
    hold(40);
    release(30);
    EXPECT_EQ(sounds("Giggles"), 0u);
    EXPECT_EQ(sounds("Platform/panda1"), 0u);
    EXPECT_NEAR(h->object("Handle").transform().localPosition().y, 18.87625f, 1e-3f);
}

TEST_F(PandaPress, TheWholeVisitToTheRestart) {
    // Down onto the first panda: it squashes and cries, with one medium pulse.
    hold(100);
    EXPECT_TRUE(pandaScript::playS);
    EXPECT_EQ(sounds("Platform/panda1"), 1u);
    ASSERT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "medium");
    // Held on until its squash has played out: the flat panda shows, the platform moves on.
    h->frames(90);
    EXPECT_TRUE(h->object("Platform/Flat1").activeSelf());
    EXPECT_FALSE(h->object("Platform/Panda1").activeSelf());
    EXPECT_EQ(pandaScript::count, 1);
    EXPECT_FALSE(pandaScript::playIt);
    release(1);
    EXPECT_EQ(sounds("Giggles"), 0u) << "neither panda is in play while the platform moves";
    h->frames(100);
    EXPECT_TRUE(pandaScript::playIt2);

    // The second panda: a cry but no pulse; a release laughs while count is 1.
    hold(100);
    EXPECT_TRUE(flag("Panda2", "play2"));
    EXPECT_EQ(sounds("Platform/panda2"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 1u);
    h->frames(90);
    EXPECT_EQ(pandaScript::count, 3) << "finished, and the restart is under way";
    release(1);
    EXPECT_EQ(sounds("Giggles"), 0u) << "no laugh once the second panda is done";
    EXPECT_EQ(h->count("scene.request"), 0u);
    h->frames(60);
    const auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["index"], h->scene().buildIndex());
}

TEST_F(PandaPress, AReleaseAfterTheFirstPandaWasReachedLaughs) {
    hold(100);
    release(10);
    EXPECT_EQ(sounds("Giggles"), 1u);
    EXPECT_FALSE(flag("Panda1", "pressIt"));
}

TEST_F(PandaPress, ReleasingAnywhereStopsTheCry) {
    hold(100);
    ASSERT_EQ(sounds("Platform/panda1"), 1u);
    release(1);
    EXPECT_GE(h->count("sound.stop"), 1u);
}

TEST(PandaFile, PandasWithoutTheirFlagsAreRefused) {
    const std::string scene = R"({"objects": [
        {"name": "P1", "components": [{"type": "animator", "flags": {"other": false}}]},
        {"name": "P2", "components": [{"type": "animator", "flags": {"play2": false}}]},
        {"name": "H"}, {"name": "M"}, {"name": "L", "components": [{"type": "sound", "clip": "laugh"}]},
        {"name": "Press", "behaviours": [{"type": "pandaScript", "panda": "@P1", "handle": "@H", "moveObj": "@M",
                                          "panda2": "@P2", "laughS": "@L"}]}]})";
    try {
        Harness::json(scene);
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("has no flag \"pressIt\""), std::string::npos) << e.what();
    }
}
