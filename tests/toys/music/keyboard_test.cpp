// The keyboard scene: the keys that fly off, the touch keyboard for many
// fingers, and the switcher between them.
#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/music/music_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Drives the three boards of the "keyboard" scene: keys that fly off when touched, a keyboard for
// several fingers, and a pad board. The fixture starts on the fly board; the touch keyboard tests
// build on it and switch to board 1 first. A key's tag tells its state, "keyboard" when it can be
// struck and "keyboardhit" once it has been, and the tests follow that tag together with the
// recorded sounds and pulses.
std::string flyKey(int i) { return "FlyBoard/Keys/Key" + std::to_string(i); }
std::string touchKey(int i) { return "TouchBoard/Keys/Key" + std::to_string(i); }

class KeyboardScene : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("keyboard");
    void SetUp() override { h->frames(1); }
    // Calls the switcher by method name and runs a frame, so the change of board has taken effect
    // before the caller looks.
    void select(int i) {
        h->call("keySelection", "selectOne", i);
        h->frames(1);
    }
    // Takes the parents into account, so an object under a hidden board counts as hidden too.
    bool shown(const std::string& path) { return h->object(path).activeInHierarchy(); }
};

TEST_F(KeyboardScene, ATouchedKeyFliesOffUnderPhysicsAndNeverSoundsAgain) {
    h->fingerDown(0, flyKey(3));
    h->frames(1);
    auto& body = h->component<RigidBody>(flyKey(3));
    EXPECT_FALSE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    EXPECT_EQ(tagOf(*h, flyKey(3)), "keyboardhit");
    const float y0 = h->object(flyKey(3)).transform().position().y;
    h->frames(5);
    EXPECT_GT(h->object(flyKey(3)).transform().position().y, y0 + 0.2f) << "kicked upward";
    EXPECT_GT(std::abs(body.angularVelocity().z), 1.0f) << "with a spin about the forward axis";
    h->fingerUp(0);
    h->frames(1);
    // On the touch keyboard a release does restore the tag; here the key stays struck for good.
    EXPECT_EQ(tagOf(*h, flyKey(3)), "keyboardhit") << "nothing tags it back";
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "light");
}

TEST_F(KeyboardScene, FlownKeysFallIntoTheVolumeBelowAndAreGone) {
    for (int i = 0; i < 8; ++i) {
        h->fingerDown(0, flyKey(i));
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
    EXPECT_EQ(h->count("sound.play"), 8u);
    // Thirty seconds at 60 frames a second, ample time for the keys to fall to the volume that
    // removes them.
    h->frames(60 * 30);
    // A missing key is the expected result, so the lookup that can answer with null is used.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(h->tryObject(flyKey(i)), nullptr) << i;
}

TEST_F(KeyboardScene, SelectingShowsOneKeyboardAndIgnoresIndicesItDoesNotHave) {
    select(2);
    EXPECT_FALSE(shown("FlyBoard"));
    EXPECT_FALSE(shown("TouchBoard"));
    EXPECT_TRUE(shown("PadBoard"));
    // The boards are numbered 0 to 2, so 3 is the first index past the end; -1 and 99 cover a
    // negative and a distant one.
    for (int bad : {3, -1, 99}) {
        select(bad);
        EXPECT_TRUE(shown("PadBoard")) << bad;
    }
    // Selecting board 0 restarts the scene, so no request here shows that a bad index is not
    // treated as the first board.
    EXPECT_EQ(h->count("scene.request"), 0u);
    h->click("Switcher/Row/Pick1");
    h->frames(2);
    EXPECT_TRUE(shown("TouchBoard"));
    EXPECT_FALSE(shown("PadBoard"));
}

TEST_F(KeyboardScene, SelectingTheFirstRestartsTheActivityByItsBuildIndexWithAllKeysBack) {
    h->fingerDown(0, flyKey(0));
    h->frames(1);
    h->fingerUp(0);
    select(1);
    // Read before the restart, so the request is compared with the scene that was running when it
    // was made.
    const int index = h->scene().buildIndex();
    ASSERT_GE(index, 0) << "the keyboard scene must be in the build list";
    h->call("keySelection", "selectOne", 0);
    h->frames(2);
    auto requests = h->events("scene.request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["index"], index);
    EXPECT_EQ(requests[0]["async"], false);
    EXPECT_EQ(h->scene().name(), "keyboard");
    EXPECT_TRUE(shown("FlyBoard"));
    // Key 0 was struck at the start of this test, so its plain tag and kinematic body show that
    // the scene was really loaded anew and not just shown again.
    EXPECT_EQ(tagOf(*h, flyKey(0)), "keyboard");
    EXPECT_TRUE(h->component<RigidBody>(flyKey(0)).isKinematic());
}

class TouchKeyboard : public KeyboardScene {
protected:
    // The base set-up must come first: it runs the scene's first frame, after which the switcher
    // is asked for the touch keyboard.
    void SetUp() override {
        KeyboardScene::SetUp();
        select(1);
    }
};

TEST_F(TouchKeyboard, AFingerRestingOnAKeySoundsItOnceAndTheKeySinks) {
    h->fingerDown(0, touchKey(2));
    // Four frames with the finger at rest give a single sound, because the struck key's tag blocks
    // further strikes until the release.
    h->frames(4);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "medium");
    EXPECT_EQ(tagOf(*h, touchKey(2)), "keyboardhit");
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(tagOf(*h, touchKey(2)), "keyboard");
    h->frames(15);
    EXPECT_NEAR(localY(*h, touchKey(2)), 0.1f, 1e-4) << "back up after the release";
}

TEST_F(TouchKeyboard, TheMouseAlonePlaysNothing) {
    h->mouseDown(touchKey(4));
    h->frames(3);
    EXPECT_EQ(h->count("sound.play"), 0u);
    EXPECT_EQ(tagOf(*h, touchKey(4)), "keyboard");
}

TEST_F(TouchKeyboard, TwoFingersOnTwoKeysSoundBoth) {
    h->fingerDown(0, touchKey(0));
    h->fingerDown(1, touchKey(7));
    h->frames(1);
    EXPECT_EQ(h->count("sound.play"), 2u);
    EXPECT_EQ(h->count("haptic.impact"), 2u);
}

TEST_F(TouchKeyboard, ASecondFingerOnEmptySpaceRestrikesTheFirstKeyEveryFrame) {
    h->fingerDown(0, touchKey(3));
    h->fingerDown(1, emptySky());
    // The finger that meets nothing lifts the block on struck keys each frame, so the resting
    // finger strikes again: five frames, five sounds.
    h->frames(5);
    EXPECT_EQ(h->count("sound.play"), 5u);
}

TEST_F(TouchKeyboard, SlidingOntoTheBodyKeepsTheKeysBlockedUntilAFingerLeaves) {
    h->fingerDown(0, touchKey(5));
    h->frames(1);
    h->fingerMove(0, screenOf(*h, {0, 0.5f, 1.42f}));  // the case, in front of the keys
    h->frames(1);
    // Makes sure the chosen point really meets the case and neither a key nor empty space;
    // otherwise the rest of the test would prove nothing.
    ASSERT_EQ(Physics::pick(h->scene(), screenOf(*h, {0, 0.5f, 1.42f}), 1000)->object->name(), "Case");
    h->fingerMove(0, touchKey(5));
    h->frames(2);
    // Coming back from the case adds no sound, since the finger never left the colliders. Only the
    // trip over empty sky below frees the key for a second strike.
    EXPECT_EQ(h->count("sound.play"), 1u);
    h->fingerMove(0, emptySky());
    h->frames(1);
    h->fingerMove(0, touchKey(5));
    h->frames(1);
    EXPECT_EQ(h->count("sound.play"), 2u);
}

TEST_F(TouchKeyboard, ASlideAcrossAllEightKeysSoundsEightTunedNotes) {
    h->fingerDown(0, touchKey(0));
    h->frames(1);
    for (int i = 1; i < 8; ++i) {
        h->fingerMove(0, touchKey(i));
        h->frames(1);
    }
    const auto clips = clipsPlayed(*h);
    ASSERT_EQ(clips.size(), 8u);
    // rfind with position 0 is a prefix test: each clip name has to begin with "toy_".
    for (auto& c : clips) EXPECT_EQ(c.rfind("toy_", 0), 0u) << c;
}

}  // namespace
