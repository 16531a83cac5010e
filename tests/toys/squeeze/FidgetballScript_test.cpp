// The fidget ball in its own scene: a tap presses a dome in and it springs
// back by itself; the piece on the track squeezes in the first gate and drops
// at the second.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "engine/scene/object.hpp"
#include "shell/Home.hpp"
#include "tests/toys/squeeze/squeeze_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Drives the ball's domes with simulated fingers and sends a piece through the gates, checking
// weights, collider state and counted events after set numbers of frames. A tapped dome is
// disarmed, steps in, holds, steps out and is armed again, and only then takes another tap. A gate
// raises the piece's playIt flag on entry; the first lowers it on leaving and pops later, while
// the second hands the piece over to gravity. The gate tests build small scenes of their own.
const std::string kDome = "Ball/Band0/Slot12/Dome";  // facing the player
const std::string kOther = "Ball/Band2/Slot10/Dome";

class FidgetBall : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("fidgetball");
    void SetUp() override { h->frames(1); }
    void tap(const std::string& path) {
        h->fingerDown(0, path);
        h->frames(1);
        h->fingerUp(0);
    }
};

TEST_F(FidgetBall, APressGoesInByFiveStepsHoldsAFifthOfASecondAndComesOutByTen) {
    h->fingerDown(0, kDome);
    std::vector<float> seen;
    for (int f = 0; f < 40; ++f) {
        h->frames(1);
        if (f == 1) h->fingerUp(0);
        const float w = weight(*h, kDome);
        // Only changes are kept, so the frames of the hold, all at 104, leave one entry.
        if (seen.empty() || seen.back() != w) seen.push_back(w);
        if (f == 0) EXPECT_EQ(w, 20) << "the first step comes in the frame of the tap";
    }
    // In from 0: 20, then four steps of 21 up to 104. Out: one step of 14 to 90, then nine of 11
    // down to -9. The weights run past both 0 and 100, and the dome comes to rest at -9, not at 0.
    EXPECT_EQ(seen, (std::vector<float>{20, 41, 62, 83, 104, 90, 79, 68, 57, 46, 35, 24, 13, 2, -9}));
    EXPECT_TRUE(colliderArmed(*h, kDome));
    EXPECT_EQ(h->count("sound.play"), 1u);
    ASSERT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "soft");
    EXPECT_EQ(countOf(*h, "clone", "template", "Burst"), 1u);
}

TEST_F(FidgetBall, TheDomeStaysDisarmedUntilTheLastSpringBackStep) {
    tap(kDome);
    const auto tapped = h->engine().frameCount();
    // 5 steps in, 0.2 s (12 frames) of hold, 10 steps out, then armed.
    int armedAt = -1;
    // Every seventh round runs an extra frame inside tap, so f falls behind the frame count: 27
    // frames after the tap is round 24, with 3 extra frames. That is why the engine's own counter
    // is read.
    for (int f = 1; f < 60 && armedAt < 0; ++f) {
        h->frames(1);
        if (colliderArmed(*h, kDome)) armedAt = int(h->engine().frameCount() - tapped);
        // Taps on the same dome meanwhile do nothing.
        if (f % 7 == 0) tap(kDome);
    }
    EXPECT_GE(armedAt, 5 + 12 + 10);
    EXPECT_LE(armedAt, 5 + 12 + 11);
    EXPECT_EQ(h->count("sound.play"), 1u) << "taps during the cycle pressed nothing";
    EXPECT_EQ(weight(*h, kDome), -9);
    tap(kDome);
    h->frames(1);
    EXPECT_EQ(h->count("sound.play"), 2u) << "once armed it presses again";
}

TEST_F(FidgetBall, FingersLandingTogetherPressTogetherAndALateFingerPressesNothing) {
    h->fingerDown(0, kDome);
    h->fingerDown(1, kOther);
    h->frames(1);
    EXPECT_EQ(weight(*h, kDome), 20);
    EXPECT_EQ(weight(*h, kOther), 20);
    h->fingerDown(2, "Ball/Band1/Slot11/Dome");
    h->frames(3);
    EXPECT_EQ(weight(*h, "Ball/Band1/Slot11/Dome"), 0);
    EXPECT_EQ(h->count("sound.play"), 2u);
    EXPECT_EQ(h->count("haptic.impact"), 2u);
}

TEST_F(FidgetBall, WhatIsNotTaggedAsADomeIsNoDome) {
    // The dome keeps its collider and loses just its tag, so it is the tag that decides whether a
    // touch counts.
    h->object(kDome).setTag("plain");
    h->fingerDown(0, kDome);
    h->frames(3);
    EXPECT_EQ(h->count("sound.play"), 0u);
    EXPECT_EQ(h->count("clone"), 0u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
}

TEST_F(FidgetBall, NoPulseWithVibrationOff) {
    // Cleared after SetUp's frame, since the scene's home bar switches vibration on.
    game::Home::isVibrate = false;
    tap(kDome);
    h->frames(2);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
}

TEST_F(FidgetBall, BurstsEndThemselves) {
    const std::size_t before = h->objectCount();
    // Six different domes, so none has to wait for its cycle to end. At three frames a tap all six
    // bursts exist within 18 frames, before the first one ends.
    for (int i = 10; i < 16; ++i) {
        tap("Ball/Band0/Slot" + std::to_string(i) + "/Dome");
        h->frames(2);
    }
    EXPECT_EQ(h->objectCount(), before + 6);
    h->frames(140);  // 2.1 s and a little
    EXPECT_EQ(h->objectCount(), before);
}

TEST_F(FidgetBall, ThePieceSqueezesThroughTheFirstGateAndDropsAtTheSecond) {
    // The piece rides the track from the left for five seconds.
    bool squeezedInGate = false;
    std::uint64_t leftGate = 0;
    // The loop stops when gravity comes on, which is the second gate's doing, or gives up after 6
    // s, 360 frames.
    for (int f = 0; f < 60 * 6 && !h->component<RigidBody>("Track/Piece").useGravity(); ++f) {
        h->frames(1);
        // The flag rises at both gates; leftGate holds the frame of its first fall and, once set,
        // keeps the second rise from counting as the first gate.
        if (flag(*h, "Track/Piece", "playIt") && !leftGate) squeezedInGate = true;
        if (squeezedInGate && !leftGate && !flag(*h, "Track/Piece", "playIt")) leftGate = h->engine().frameCount();
    }
    EXPECT_TRUE(squeezedInGate);
    ASSERT_GT(leftGate, 0u);
    auto& body = h->component<RigidBody>("Track/Piece");
    EXPECT_TRUE(body.useGravity());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(flag(*h, "Track/Piece", "playIt")) << "raised again at the second gate";
    // The gate's own pop on entry, the second pop 0.3 s after leaving it.
    ASSERT_EQ(countOf(*h, "sound.play", "clip", "pop_soft"), 1u);
    const auto boings = h->events("sound.play");
    std::vector<double> boingTimes;
    for (auto& e : boings)
        if (e["clip"] == "boing") boingTimes.push_back(e["frame"].get<double>());
    ASSERT_GE(boingTimes.size(), 1u);
    EXPECT_NEAR(boingTimes[0] - double(leftGate), 18, 1.5);
    // Pulses: entering and leaving the first gate, entering the second.
    EXPECT_GE(h->count("haptic.impact"), 3u);
    const Vec3 top = h->object("Track/Piece").transform().position();
    h->frames(90);
    EXPECT_LT(h->object("Track/Piece").transform().position().y, top.y - 0.5) << "it falls into the cup";
}

// A gate on its own: what passes through without being a piece is left alone.
TEST(FidgetBallGate, OnlyPiecesAreActedOn) {
    // Neither body has a playIt flag: Stone has no animator and Piece, despite its name, carries
    // only the flag "other". The gate spans -0.5 to 0.5 on each axis, so x = 0 is inside it and x
    // = 3 is past it.
    const char* scene = R"({
      "objects": [
        {"name": "Up", "components": [{"type": "sound", "clip": "pop_soft"}]},
        {"name": "Up2", "components": [{"type": "sound", "clip": "boing"}]},
        {"name": "box1", "components": [{"type": "box_collider", "size": [1, 1, 1], "trigger": true}],
         "behaviours": [{"type": "hitCol1", "popUp": "@Up", "popUp2": "@Up2"}]},
        {"name": "Stone", "position": [-3, 0, 0], "components": [
          {"type": "sphere_collider", "radius": 0.2}, {"type": "rigid_body", "kinematic": true, "useGravity": false}]},
        {"name": "Piece", "position": [-3, 0, 2], "components": [
          {"type": "sphere_collider", "radius": 0.2}, {"type": "rigid_body", "kinematic": true, "useGravity": false},
          {"type": "animator", "flags": {"other": false}}]}
      ]})";
    auto h = Harness::json(scene);
    // With vibration off the pulse count would be zero whatever the gate did.
    game::Home::isVibrate = true;  // no home bar here to switch it on
    h->frames(1);
    for (const char* name : {"Stone", "Piece"}) {
        for (float x : {0.0f, 3.0f}) {
            h->object(name).transform().setPosition(Vec3(x, 0, 0));
            h->frames(3);
        }
    }
    // Longer than the 18 frames of the delayed pop, so a late sound would still be counted.
    h->frames(30);
    EXPECT_EQ(h->count("sound.play"), 0u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
}

// Both gates with a piece moved through them by hand.
TEST(FidgetBallGate, APieceMovedThroughBothGates) {
    const char* scene = R"({
      "objects": [
        {"name": "Up", "components": [{"type": "sound", "clip": "pop_soft"}]},
        {"name": "Up2", "components": [{"type": "sound", "clip": "boing"}]},
        {"name": "box1", "components": [{"type": "box_collider", "size": [1, 1, 1], "trigger": true}],
         "behaviours": [{"type": "hitCol1", "popUp": "@Up", "popUp2": "@Up2"}]},
        {"name": "box2", "position": [5, 0, 0], "components": [{"type": "box_collider", "size": [1, 1, 1], "trigger": true}],
         "behaviours": [{"type": "hitCol1", "popUp": "@Up", "popUp2": "@Up2"}]},
        {"name": "Piece", "position": [-3, 0, 0], "components": [
          {"type": "mesh", "generator": "ball", "blend": [40]},
          {"type": "sphere_collider", "radius": 0.2}, {"type": "rigid_body", "kinematic": true, "useGravity": false},
          {"type": "animator", "flags": {"playIt": false}}]}
      ]})";
    auto h = Harness::json(scene);
    game::Home::isVibrate = true;  // no home bar here to switch it on
    h->frames(1);
    // Moves the piece in one jump and gives the engine two frames to notice the overlap. The gates
    // reach to 0.5 and from 4.5 to 5.5, so with its radius of 0.2 the piece touches neither at
    // 2.5.
    auto put = [&](float x) {
        h->object("Piece").transform().setPosition(Vec3(x, 0, 0));
        h->frames(2);
    };
    put(0);
    EXPECT_TRUE(flag(*h, "Piece", "playIt"));
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "pop_soft"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 1u);
    put(2.5f);
    EXPECT_FALSE(flag(*h, "Piece", "playIt"));
    EXPECT_EQ(h->count("haptic.impact"), 2u);
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "boing"), 0u) << "the second pop waits 0.3 s";
    put(0);  // back in while its pop still plays: the flag rises, the pop is not restarted
    EXPECT_TRUE(flag(*h, "Piece", "playIt"));
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "pop_soft"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 3u);
    put(2.5f);
    // The piece has left twice within a few frames, yet one boing is due. Twenty more frames
    // outlast the 18-frame delay of the second exit too.
    h->frames(20);
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "boing"), 1u);
    h->frames(60);
    put(5);
    auto& body = h->component<RigidBody>("Piece");
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    EXPECT_TRUE(flag(*h, "Piece", "playIt"));
    EXPECT_EQ(weight(*h, "Piece"), 0) << "unsqueezed";
    EXPECT_EQ(countOf(*h, "sound.play", "clip", "boing"), 2u);
    // Unlike the first gate, leaving the second neither lowers the flag nor starts another sound,
    // so the totals are kept from just after entry.
    const std::size_t pulses = h->count("haptic.impact"), sounds = h->count("sound.play");
    h->frames(60);  // it falls out of the second gate: a pulse, nothing else
    EXPECT_EQ(h->count("haptic.impact"), pulses + 1);
    EXPECT_EQ(h->count("sound.play"), sounds);
    EXPECT_TRUE(flag(*h, "Piece", "playIt"));
}

}  // namespace
