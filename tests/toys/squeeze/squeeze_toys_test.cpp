// The squeeze toys in their scene files: the octopus turning inside out and
// back, the squeeze ball with its continuous vibration, the capsule's tweens
// and the pipes on their sliders.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/sound.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "shell/Home.hpp"
#include "tests/toys/squeeze/squeeze_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Gives the angle between the object's local rotation and the given one. The dot product is taken
// without its sign because q and -q are the same rotation, and capped at 1 because rounding could
// push it just above, where acos gives NaN. For a quarter turn the dot is 0.707, acos gives 45
// degrees, and doubling gives 90.
float degreesFrom(Harness& h, const std::string& path, Vec3 euler) {
    const Quat q = h.object(path).transform().localRotation();
    const float d = std::min(1.0f, std::abs(glm::dot(q, quatFromEuler(euler))));
    return glm::degrees(2.0f * std::acos(d));
}

// ---- octopus -------------------------------------------------------------------

TEST(Octopus, AHeldFingerTurnsItOverAndBackWithoutLifting) {
    auto h = Harness::scene("octopus");
    h->frames(1);
    ASSERT_TRUE(colliderArmed(*h, "Holder/octopus"));
    ASSERT_FALSE(colliderArmed(*h, "Holder/octop2"));
    h->fingerDown(0, "Holder/octopus");
    std::vector<float> weights;
    int armedAt = -1;
    for (int f = 0; f < 200; ++f) {
        h->frames(1);
        const float w = weight(*h, "Holder/octopus");
        // Only changes are kept, so the frames in which the weight rests during the wait and the
        // turn add nothing, and the list can be compared without regard to timing.
        if (weights.empty() || weights.back() != w) weights.push_back(w);
        if (f == 0) EXPECT_FALSE(colliderArmed(*h, "Holder/octopus")) << "disarmed by the press";
        if (armedAt < 0 && colliderArmed(*h, "Holder/octop2")) {
            armedAt = f;
            // Half way through the turn.
            EXPECT_NEAR(degreesFrom(*h, "Holder", {0, 0, 0}), 90, 10);
        }
        // The weight alone is not enough to stop on: it also passes 5 on the way up, but then the
        // first collider is still disarmed. Only at the end of the way back do both hold.
        if (w == 5 && colliderArmed(*h, "Holder/octopus")) break;
    }
    h->fingerUp(0);
    // 0, 5, …, 95 one a frame; then on the other side at once 100, 95, …, 5.
    std::vector<float> want;
    // The two runs hold 20 values each: the rise stops at 95 and the fall begins at 100, so
    // neither 100 on the first side nor 0 on the second belongs in the list.
    for (int i = 0; i < 100; i += 5) want.push_back(float(i));
    for (int i = 100; i > 0; i -= 5) want.push_back(float(i));
    EXPECT_EQ(weights, want);
    // 20 steps, 0.2 s, then half of the 0.4 s turn.
    EXPECT_GE(armedAt, 20 + 12 + 11);
    // At 60 frames a second 0.2 s is 12 frames, so the middle of the turn is due about 20 + 12 +
    // 12 = 44 frames in. The bounds of 43 and 46 allow for rounding to whole frames.
    EXPECT_LE(armedAt, 20 + 13 + 13);
    EXPECT_TRUE(colliderArmed(*h, "Holder/octopus"));
    EXPECT_FALSE(colliderArmed(*h, "Holder/octop2"));
    // The second half of the turn takes another 0.2 s, or 12 frames, so 20 are enough for it to
    // finish.
    h->frames(20);
    EXPECT_LT(degreesFrom(*h, "Holder", {0, 0, 0}), 0.5f);
    EXPECT_EQ(weight(*h, "Holder/octopus"), 5) << "it rests at 5, not 0";
    // One squish and one soft pulse for each side pressed.
    EXPECT_EQ(h->count("sound.play"), 2u);
    EXPECT_EQ(countOf(*h, "haptic.impact", "style", "soft"), 2u);
}

TEST(Octopus, ATapShowsTheOtherFaceAndWaitsThere) {
    auto h = Harness::scene("octopus");
    h->frames(1);
    h->fingerDown(0, "Holder/octopus");
    h->frames(1);
    h->fingerUp(0);
    // One side needs 20 steps, 12 frames of waiting and 24 of turning, 56 in all. After 90 frames
    // anything still to come without a new press would have shown.
    h->frames(90);
    EXPECT_LT(degreesFrom(*h, "Holder", {0, 0, 180}), 0.5f);
    EXPECT_EQ(weight(*h, "Holder/octopus"), 95);
    EXPECT_TRUE(colliderArmed(*h, "Holder/octop2"));
    EXPECT_FALSE(colliderArmed(*h, "Holder/octopus"));
    EXPECT_EQ(h->count("sound.play"), 1u);
}

// ---- squeeze ball --------------------------------------------------------------

TEST(SqueezeBall, HoldingVibratesUntilFullySqueezedAndReleaseSpringsBack) {
    auto h = Harness::scene("squeezeball");
    h->frames(1);
    h->fingerDown(0, "ball");
    h->frames(1);
    EXPECT_TRUE(flag(*h, "ball", "playIt"));
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "squish2"), 1u);
    EXPECT_EQ(h->count("haptic.continuous"), 1u);
    EXPECT_EQ(h->count("haptic.stop"), 0u);
    h->frames(80);  // the squeeze animation passes 99
    EXPECT_GT(weight(*h, "ball"), 99);
    // Both counts are saved here so that the next ten frames can be measured by themselves.
    const std::size_t starts = h->count("haptic.continuous"), stops = h->count("haptic.stop");
    // One frame after the press plus the 80 that follow make 81 starts; reaching full squeeze does
    // not end them.
    EXPECT_EQ(starts, 81u) << "restarted every frame the finger is on the ball";
    EXPECT_GT(stops, 0u);
    h->frames(10);
    EXPECT_EQ(h->count("haptic.stop") - stops, 10u) << "and stopped again every frame once squeezed";
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "squish2"), 1u) << "the press sound starts once a hold";
    auto c = h->events("haptic.continuous")[0];
    EXPECT_FLOAT_EQ(c["intensity"].get<float>(), 0.05f);
    EXPECT_FLOAT_EQ(c["duration"].get<float>(), 3.0f);

    h->fingerUp(0);
    h->frames(1);
    EXPECT_FALSE(flag(*h, "ball", "playIt"));
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "pop_soft"), 1u);
    EXPECT_FALSE(h->component<Sound>("Press").isPlaying());
    h->frames(40);
    EXPECT_LT(weight(*h, "ball"), 1);
}

TEST(SqueezeBall, SlidingOffKeepsItSqueezedAndAnyReleaseStopsTheVibration) {
    for (bool vibrate : {true, false}) {
        auto h = Harness::scene("squeezeball");
        h->frames(1);
        // The switch is a static of Home rather than part of this harness, so each pass sets it
        // explicitly before the press.
        game::Home::isVibrate = vibrate;
        h->fingerDown(0, "ball");
        h->frames(5);
        h->fingerMove(0, Vec2(60, 200));  // off the ball
        h->frames(5);
        EXPECT_TRUE(flag(*h, "ball", "playIt")) << vibrate;
        // The five frames on the ball give five starts. The five after sliding off add none,
        // although playIt stays set.
        EXPECT_EQ(h->count("haptic.continuous"), vibrate ? 5u : 0u) << vibrate;
        h->fingerUp(0);
        h->frames(1);
        EXPECT_FALSE(flag(*h, "ball", "playIt"));
        EXPECT_EQ(countOf(*h, "sound.play", "clip", "pop_soft"), 1u) << "the press sound had started";
        // Ten frames are too few to squeeze the ball fully, so none of the stops sent each frame
        // at full squeeze are mixed in, and the one counted comes from the release.
        EXPECT_EQ(h->count("haptic.stop"), 1u) << "stopped whatever the switch says";
    }
}

TEST(SqueezeBall, AReleaseWithoutAPressPlaysNoReleaseSound) {
    auto h = Harness::scene("squeezeball");
    h->frames(1);
    h->fingerDown(0, Vec2(60, 200));
    h->frames(3);
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(h->count("sound.play"), 0u);
    // The lift sends its stop even though the ball was never touched; only the release sound
    // depends on a press having started.
    EXPECT_EQ(h->count("haptic.stop"), 1u);
}

// ---- capsule -------------------------------------------------------------------

TEST(Capsule, ATapSqueezesTheCapsuleAndItSettlesAtRest) {
    auto h = Harness::scene("capsule");
    h->frames(1);
    h->fingerDown(0, "Capsule/uper");
    h->frames(1);
    h->fingerUp(0);
    auto y = [&] { return h->object("Capsule/uper").transform().localPosition().y; };
    auto sx = [&] { return h->object("Capsule/lower").transform().localScale().x; };
    // The starting values lie beyond the heights and widths expected, so the first frame replaces
    // both.
    float lowest = 10, widest = 0;
    for (int f = 0; f < 60; ++f) {
        h->frames(1);
        lowest = std::min(lowest, y());
        widest = std::max(widest, sx());
        // f = 23 is the 24th frame after the press frame, and 24 / 60 = 0.4 s.
        if (f == 23) EXPECT_NEAR(y(), 1.89f, 0.02f) << "down at 0.4 s";
    }
    EXPECT_LT(lowest, 1.89f) << "in-out-back overshoots";
    EXPECT_GT(widest, 0.523f);
    // The comparison allows only rounding error, so the overshooting curves have to land on the
    // rest values themselves, not just near them.
    EXPECT_FLOAT_EQ(y(), 2.5206f);
    EXPECT_FLOAT_EQ(sx(), 0.523f);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(countOf(*h, "haptic.impact", "style", "light"), 1u);
}

TEST(Capsule, TapsStackTheirTweens) {
    auto h = Harness::scene("capsule");
    h->frames(1);
    for (int i = 0; i < 2; ++i) {
        h->fingerDown(0, "Capsule/uper");
        h->frames(1);
        h->fingerUp(0);
        h->frames(10);
    }
    // The second tap comes 11 frames after the first, while the capsule is still moving. Its
    // tweens join those already running instead of replacing them.
    EXPECT_EQ(h->engine().tweens().activeCount(), 8u);
    EXPECT_EQ(h->count("haptic.impact"), 2u);
    h->frames(60);
    EXPECT_EQ(h->engine().tweens().activeCount(), 0u);
    // A tap that took the half-moved height for its resting height would leave the capsule
    // somewhere else.
    EXPECT_FLOAT_EQ(h->object("Capsule/uper").transform().localPosition().y, 2.5206f);
}

TEST(Capsule, OnlyTheUpperPartTakesATap) {
    auto h = Harness::scene("capsule");
    h->frames(1);
    h->fingerDown(0, Vec2(540, 300));
    h->frames(3);
    EXPECT_EQ(h->engine().tweens().activeCount(), 0u);
    EXPECT_EQ(h->count("sound.play"), 0u);
}

// ---- pipes ---------------------------------------------------------------------

TEST(Pipes, EachSliderBendsOnlyItsOwnPipe) {
    struct Case {
        int slider;
        float value;
    };
    // Every case loads a fresh scene, so no earlier slider has left a pipe bent. The value 55.5
    // shows that the weight is not rounded to a whole number.
    for (Case c : {Case{1, 30}, Case{2, 100}, Case{3, 55.5f}}) {
        auto h = Harness::scene("pipes");
        h->frames(1);
        h->slider("Canvas/S" + std::to_string(c.slider), c.value);
        h->frames(2);
        for (int p = 1; p <= 3; ++p)
            EXPECT_FLOAT_EQ(weight(*h, "Pipe" + std::to_string(p)), p == c.slider ? c.value : 0.0f) << c.slider;
        EXPECT_EQ(h->count("sound.play"), 1u);
        EXPECT_EQ(countOf(*h, "haptic.impact", "style", "light"), 1u);
    }
}

TEST(Pipes, DraggingPulsesOnEveryChangeAndLiftingAnywhereStopsTheSound) {
    auto h = Harness::scene("pipes");
    h->frames(1);
    for (float v : {10.0f, 20.0f, 30.0f, 40.0f}) {
        h->slider("Canvas/S2", v);
        h->frames(1);
    }
    EXPECT_EQ(h->count("haptic.impact"), 4u);
    EXPECT_EQ(h->count("sound.play"), 1u) << "the bending sound runs on, it is not restarted";
    h->fingerDown(0, Vec2(100, 1000));
    h->frames(1);
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(countOf(*h, "sound.stop", "clip", "rubber_bend_loop"), 1u);
    // Lifting ends the sound but does not spring the pipe back: it keeps the last slider value.
    EXPECT_FLOAT_EQ(weight(*h, "Pipe2"), 40);
}

}  // namespace
