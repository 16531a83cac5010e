// The ball drop in its own scene file: a ball per press, sliding into the cup
// in the next colour of the cycle.
#include <gtest/gtest.h>

#include "engine/render/mesh_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/balls/ball_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Each test starts the scene afresh, runs two frames and then drops balls by tapping. A tap is a
// press and a lift with a frame after each, so two frames have passed when it returns. The tests
// then look up the newest ball under "Balls" and compare its place or colour with values read from
// the Dropper's script. Waits are worked out from the harness's frame time.
class BallDrop : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("balldrop");
    void SetUp() override { h->frames(2); }
    void tap(Vec2 at = {540, 1200}) {
        h->fingerDown(0, at);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
    // Takes the child with the highest index as the newest. It needs at least one ball there,
    // since the index is the count less one.
    Object& last() {
        const Transform& balls = h->object("Balls").transform();
        return balls.child(balls.childCount() - 1).object();
    }
    Vec3 field(const char* name) {
        auto j = stateOf(*h, "Dropper", "ballScript", name);
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }
    Color colorOf(Object& o) { return o.getInChildren<MeshRenderer>()->material().baseColor; }
};

TEST_F(BallDrop, EachPressDropsABallThatSlidesToItsPlaceInThreeSecondsLinearly) {
    const Vec3 from = field("startPos"), to = field("pos");
    tap();
    Object& b = last();
    EXPECT_LT(glm::distance(b.transform().localPosition(), from), 0.1f);
    // 1.5 s is 90 frames at 60 a second; the two that tap() already ran are taken off.
    h->frames(static_cast<int>(1.5f / h->dt()) - 2);
    EXPECT_LT(glm::distance(b.transform().localPosition(), (from + to) * 0.5f), 0.05f) << "halfway at half time";
    h->frames(static_cast<int>(1.5f / h->dt()) + 4);
    EXPECT_LT(glm::distance(b.transform().localPosition(), to), 1e-4f);
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("sound.play")[0]["clip"], "ball_slide");
}

TEST_F(BallDrop, BallsTakeTheColoursOfTheCycleInTurn) {
    const std::size_t n = stateOf(*h, "Dropper", "ballScript", "myMat").size();
    // The check on matVal needs this: with three colours, five taps leave the cycle at index 2,
    // but with two colours it could not stand there.
    ASSERT_GE(n, 3u);
    std::vector<Color> seen;
    for (std::size_t i = 0; i < n + 2; ++i) {
        tap();
        seen.push_back(colorOf(last()));
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
    EXPECT_EQ(seen[n], seen[0]) << "after the last colour the cycle starts again";
    EXPECT_EQ(seen[n + 1], seen[1]);
    EXPECT_EQ(stateOf(*h, "Dropper", "ballScript", "matVal").get<int>(), 2);
}

TEST_F(BallDrop, AnArrivingBallSendsTheOneRestingThereAway) {
    for (int i = 0; i < 200; ++i) {
        tap();
        h->frames(10);
    }
    // One press every 0.2 s and three seconds on the way: about fifteen sliding, one resting.
    EXPECT_LE(liveChildren(*h, "Balls"), 18u);
    // Longer than the three-second slide, so even the last ball has arrived and displaced the one
    // before it.
    h->frames(static_cast<int>(4.0f / h->dt()));
    EXPECT_EQ(liveChildren(*h, "Balls"), 1u);
}

TEST_F(BallDrop, SwitchingTheDropperOffStopsTheBallsWhereTheyAre) {
    tap();
    h->frames(30);
    Object& b = last();
    h->object("Dropper").setActive(false);
    // About half a second into the slide, so a ball still moving would fail the exact comparison
    // below.
    const Vec3 at = b.transform().localPosition();
    h->frames(120);
    EXPECT_EQ(b.transform().localPosition(), at);
    EXPECT_EQ(h->engine().tweens().activeCount(), 0u) << "ended, not left paused for ever";
}

}  // namespace
