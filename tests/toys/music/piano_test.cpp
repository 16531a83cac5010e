// The piano scene: the once-per-stroke rule, the key's dip, the sparkle, the
// note pool and the press buttons.
#include <gtest/gtest.h>

#include "engine/particles/particle_emitter.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/music/music_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Drives the real piano scene with simulated fingers and the mouse, then reads the outcome from
// the event log, object tags, transforms and blend shape weights. A struck key changes its tag
// from "piano" to "hitpiano" and stays silent until the finger lifts or reaches empty space, which
// turns the tag back. Most tests follow that cycle by counting played sounds after each move. The
// fixture loads a fresh scene for each test and runs one frame before any input.
std::string white(int i) { return "Piano/Keys/W" + std::to_string(i); }
std::string black(int i) { return "Piano/Keys/K" + std::to_string(i); }

class PianoScene : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("piano");
    void SetUp() override { h->frames(1); }
    // Counts each sound started in the scene, so the tune of a pressed button would be included as
    // well as the piano notes.
    std::size_t notes() { return h->count("sound.play"); }
    float weight(int button) {
        return h->component<BlendShapes>("Piano/Buttons/B" + std::to_string(button)).blendShapeWeight(0);
    }
};

TEST_F(PianoScene, EveryKeyCentreIsItsOwnKeyAndTheSkyIsEmpty) {
    // A glissando is aimed at the keys' centres: no black key may cover a white one there.
    for (int i = 0; i < 8; ++i) {
        auto hit = Physics::pick(h->scene(), h->screenPoint(white(i)), 100);
        // Stops the test on a miss, since the next line reads through the hit.
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit->object->path(), white(i));
    }
    for (int i = 0; i < 5; ++i) {
        auto hit = Physics::pick(h->scene(), h->screenPoint(black(i)), 100);
        ASSERT_TRUE(hit) << i;
        EXPECT_EQ(hit->object->path(), black(i));
    }
    EXPECT_FALSE(Physics::pick(h->scene(), emptySky(), 100));
}

TEST_F(PianoScene, HoldingStillOnAKeySoundsItOnce) {
    h->fingerDown(0, white(3));
    h->frames(20);
    EXPECT_EQ(notes(), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "light");
    EXPECT_EQ(tagOf(*h, white(3)), "hitpiano");
}

TEST_F(PianoScene, SlidingSoundsEachKeyCrossedOnceAndNotAgainOnTheWayBack) {
    h->fingerDown(0, white(0));
    h->frames(2);
    for (int i = 1; i < 5; ++i) {
        h->fingerMove(0, white(i));
        h->frames(2);
    }
    EXPECT_EQ(notes(), 5u);
    for (int i : {3, 1, 0}) {  // back over struck keys, never leaving the piano
        h->fingerMove(0, white(i));
        h->frames(2);
    }
    EXPECT_EQ(notes(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tagOf(*h, white(i)), "hitpiano") << i;
    // The slide ended on key 4, so its neighbour was never touched and keeps the tag of a free
    // key.
    EXPECT_EQ(tagOf(*h, white(5)), "piano");
}

TEST_F(PianoScene, TheBodyKeepsStruckKeysBlockedAndEmptySpaceFreesThem) {
    h->fingerDown(0, white(2));
    h->frames(2);
    h->fingerMove(0, "Piano/Panel");
    h->frames(2);
    h->fingerMove(0, white(2));
    // This second visit would sound again if crossing the panel had freed the key.
    h->frames(2);
    EXPECT_EQ(notes(), 1u) << "the body is a collider: the struck key stays struck";
    h->fingerMove(0, emptySky());
    h->frames(1);
    EXPECT_EQ(tagOf(*h, white(2)), "piano");
    h->fingerMove(0, white(2));
    h->frames(2);
    EXPECT_EQ(notes(), 2u);
}

TEST_F(PianoScene, LiftingTheFingerFreesEveryKey) {
    h->fingerDown(0, white(5));
    h->frames(1);
    h->fingerMove(0, black(3));
    h->frames(1);
    h->fingerMove(0, white(6));
    h->frames(1);
    h->fingerUp(0);
    h->frames(1);
    for (auto k : {white(5), black(3), white(6)}) EXPECT_EQ(tagOf(*h, k), "piano") << k;
    h->fingerDown(0, white(5));
    h->frames(1);
    // Three notes from the slide and one more from key 5, which can sound again because lifting
    // the finger freed it.
    EXPECT_EQ(notes(), 4u);
}

TEST_F(PianoScene, AStruckKeyDipsWithABounceAndSettlesAtItsRestHeight) {
    // Kept from before the strike to show at the end that the animation left the sideways position
    // alone.
    const float x = localX(*h, white(4));
    h->fingerDown(0, white(4));
    h->frames(1);
    h->fingerUp(0);
    h->frames(11);  // 0.2 s after the strike
    EXPECT_NEAR(localY(*h, white(4)), 0.178f, 1e-3);
    // Brings the total to 25 frames with the strike's own, a little over 0.4 s, by when the
    // movement has ended.
    h->frames(13);
    EXPECT_NEAR(localY(*h, white(4)), -0.007f, 1e-4);
    EXPECT_FLOAT_EQ(localX(*h, white(4)), x);
}

TEST_F(PianoScene, TheSparkleBurstsWhereTheFingerTouched) {
    h->fingerDown(0, white(1));
    h->frames(1);
    auto& sparkle = h->component<ParticleEmitter>("Sparkle");
    EXPECT_TRUE(sparkle.isPlaying());
    EXPECT_GT(sparkle.particleCount(), 0);
    const Vec3 at = h->object("Sparkle").transform().position();
    // Picks the same screen point again to learn which world position the finger touched, and
    // compares the emitter's place with that rather than with the key's origin.
    auto hit = Physics::pick(h->scene(), h->screenPoint(white(1)), 100);
    ASSERT_TRUE(hit);
    EXPECT_LT(glm::length(at - hit->point), 1e-3f);
}

TEST_F(PianoScene, NotesComeFromThePoolWhicheverKeyIsStruck) {
    std::set<std::string> heard;
    // The lift in each round is what frees the key; without it the later presses would stay silent
    // and the count below would be 1 instead of 6.
    for (int round = 0; round < 6; ++round) {
        h->fingerDown(0, white(0));
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
    for (auto& c : clipsPlayed(*h)) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(c.rfind("piano_", 0), 0u) << c;
        heard.insert(c);
    }
    EXPECT_EQ(notes(), 6u);
    EXPECT_GE(heard.size(), 2u) << "one key, several notes";
}

TEST_F(PianoScene, AButtonSinksOnATapAndRisesOneStepAFrameToOne) {
    // Buttons are pressed with the mouse here, while the keys in the other tests are struck with
    // fingers.
    h->mouseDown("Piano/Buttons/B2");
    h->frames(1);
    h->mouseUp();
    EXPECT_EQ(weight(2), 90);
    EXPECT_EQ(clipsPlayed(*h), std::vector<std::string>{"tune3"});
    EXPECT_EQ(h->count("haptic.impact"), 0u) << "no pulse for a button";
    h->frames(11);  // still inside the 0.2 s
    EXPECT_EQ(weight(2), 90);
    std::vector<float> seen;
    for (int f = 0; f < 100; ++f) {
        h->frames(1);
        // Stores a weight only when it differs from the last one, so the frames spent waiting at
        // 90 collapse into one entry.
        if (seen.empty() || seen.back() != weight(2)) seen.push_back(weight(2));
    }
    ASSERT_EQ(seen.size(), 90u);
    // Entry 0 is 90 and entry 89 is 1, one whole step between neighbours. Whole numbers of this
    // size are exact in a float, so plain equality works.
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], 90.0f - float(i)) << i;
    // The rise ends at 1, not at the 0 of an untouched button.
    EXPECT_EQ(weight(2), 1);
}

TEST_F(PianoScene, SlidingOntoAButtonWhileHeldPressesNothing) {
    h->fingerDown(0, white(1));
    h->frames(1);
    h->fingerMove(0, "Piano/Buttons/B0");
    h->frames(3);
    EXPECT_EQ(weight(0), 0);
    // The single sound is the one from the key under the first touch.
    EXPECT_EQ(notes(), 1u);
}

TEST(PianoVibration, KeysPulseOnlyWhileTheSwitchIsOn) {
    for (bool on : {true, false}) {
        auto h = Harness::scene("piano");
        h->frames(1);
        // Assigned after the first frame and in each pass, because the switch is a static member
        // and not part of the freshly loaded scene.
        game::Home::isVibrate = on;
        h->fingerDown(0, white(0));
        h->frames(1);
        h->fingerMove(0, white(1));
        h->frames(1);
        EXPECT_EQ(h->count("sound.play"), 2u) << on;
        EXPECT_EQ(h->count("haptic.impact"), on ? 2u : 0u) << on;
    }
}

}  // namespace
