// The mechanics playground, played through: every station answers the finger
// the way its behaviour says, and the timed ones keep their clocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/audio/sound.hpp"
#include "engine/scene/camera.hpp"
#include "tests/support/harness.hpp"
#include "toys/gadgets/lockScene.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

class Playground : public testing::Test {
protected:
    void SetUp() override {
        game::lockScene::insertkey = false;
        h = Harness::scene("mechanics");
        h->frames(1);
    }

    Vec2 screenOf(const Vec3& world) {
        const Vec3 s = h->scene().mainCamera()->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // Presses on an object, slides the finger to a world point and lifts it.
    void drag(const std::string& path, const Vec3& to) {
        h->fingerDown(0, path);
        h->frames(2);
        h->fingerMove(0, screenOf(to));
        h->frames(2);
        h->fingerUp(0);
        h->frames(2);
    }
    Vec3 local(const std::string& path) { return h->object(path).transform().localPosition(); }
    static void expectNear(const Vec3& got, const Vec3& want) {
        EXPECT_NEAR(got.x, want.x, 2e-3f);
        EXPECT_NEAR(got.y, want.y, 2e-3f);
        EXPECT_NEAR(got.z, want.z, 2e-3f);
    }

    std::unique_ptr<Harness> h;
};

TEST_F(Playground, EveryDraggableStopsAtTheEndOfItsGuide) {
    // Each one pulled well past an end of its line (the rigs turn and scale the lines onto the screen).
    drag("KeyRig/key", {0, 7.6f, 0});
    expectNear(local("KeyRig/key"), {0, 8.93f, -7.3f});
    EXPECT_TRUE(game::lockScene::insertkey);

    drag("KnifeRig/knife", {3, 2, 0});
    expectNear(local("KnifeRig/knife"), {1.34f, -2.1f, 8.23f});
    drag("BladeRig/blade", {-4, 7, 0});
    expectNear(local("BladeRig/blade"), {0, 4.8f, 0});
    drag("BallRig/ball", {0, -1, 0});
    expectNear(local("BallRig/ball"), {0.67f, 1, -7.65f});
    drag("SpongeRig/sponge", {-3, -3, 0});
    expectNear(local("SpongeRig/sponge"), {-2.18f, -2.02f, -0.65f});
}

TEST_F(Playground, ThePuckStaysInItsFrameAndRingsTheBell) {
    drag("Tray/puck", {3.6f, 2.1f, 0});  // onto the bell
    const auto plays = h->events("sound.play");
    EXPECT_EQ(std::count_if(plays.begin(), plays.end(), [](auto& e) { return e["object"] == "Tray/Bell"; }), 1);
    drag("Tray/puck", {9, -4, 0});  // far out of the frame, down and right
    expectNear(local("Tray/puck"), {6.75f, 0.45f, 0});
}

TEST_F(Playground, TheSpongeTurnsWithItsXUpToItsLimit) {
    // Heading = world x × 40, held between 60 and 150 degrees.
    h->fingerDown(0, "SpongeRig/sponge");
    h->frames(1);
    EXPECT_NEAR(h->object("SpongeRig/sponge").transform().eulerAngles().y, 2.344f * 40, 0.1f);
    h->fingerMove(0, screenOf({5, -1.6f, 0}));
    h->frames(1);
    EXPECT_NEAR(h->object("SpongeRig/sponge").transform().eulerAngles().y, 150, 0.01f);
    h->fingerMove(0, screenOf({0, -1.6f, 0}));
    h->frames(1);
    EXPECT_NEAR(h->object("SpongeRig/sponge").transform().eulerAngles().y, 60, 0.01f);
}

TEST_F(Playground, TheScrubberFollowsEveryHeldFingerWithItsSound) {
    h->fingerDown(0, Vec2(200, 1500));
    h->frames(1);
    const Object& scrubber = h->object("Canvas/Scrubber");
    EXPECT_EQ(Vec2(scrubber.transform().position()), Vec2(200, 1500));
    EXPECT_TRUE(scrubber.get<Sound>()->isPlaying());
    h->fingerMove(0, Vec2(500, 1520));
    h->frames(1);
    EXPECT_EQ(Vec2(scrubber.transform().position()), Vec2(500, 1520));
    h->fingerUp(0);
    h->frames(1);
    EXPECT_FALSE(scrubber.get<Sound>()->isPlaying());
    // The same touch was a swipe to the right, 300 pixels on a 1920-pixel screen (threshold 288).
    EXPECT_EQ(h->logLines(), std::vector<std::string>{"Right Swipe"});
}

TEST_F(Playground, TimedStationsKeepTheirClocks) {
    auto destroyedAt = [&](const std::string& path) -> double {
        for (auto& e : h->events("destroy"))
            if (e["object"] == path) return e["t"].get<double>();
        return -1;
    };
    // The marbles roll off the chute into the bin, which takes each one as it enters:
    // the last place each was seen is at the bin, not further down.
    std::map<std::string, Vec3> lastSeen;
    for (int i = 0; i < 8 * 60 + 10; ++i) {
        for (const char* m : {"Marbles/marble1", "Marbles/marble2", "Marbles/marble3"})
            if (Object* o = h->tryObject(m)) lastSeen[m] = o->transform().position();
        h->frames(1);
    }
    EXPECT_EQ(h->object("Marbles").transform().childCount(), 0u);
    const Vec3 bin = h->object("Bin").transform().position();
    for (auto& [m, at] : lastSeen) {
        EXPECT_GT(destroyedAt(m), 1.0) << m;
        EXPECT_NEAR(at.x, bin.x, 1.5f) << m;
        EXPECT_NEAR(at.y, bin.y + 0.8f, 0.6f) << m << " enters through the top";
    }
    EXPECT_NEAR(destroyedAt("Blink"), 2.1, 1.0 / 60);
    EXPECT_NEAR(destroyedAt("Puff"), 8.0, 1.0 / 60);
}

}  // namespace
