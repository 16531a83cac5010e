// The fifteen-bubble board in its own scene file: fingers pop bubbles, the
// board turns over after the fifteenth, and the sides take turns.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/error.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/pop/board_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Plays the real board scene with simulated fingers and follows it through popping, resting and
// turning over. A pop disables the bubble's collider, starts its blend shape sinking, plays a
// sound and raises the counter. The fifteenth resets the counter and flips the side flag at once,
// while the board rests for half a second and then turns. The other side becomes poppable when the
// turn is over. A last test loads small hand-written scenes and checks which ones are refused.
constexpr Vec3 kFrontFacing{90, 0, -180};
constexpr Vec3 kBackFacing{90, 0, 0};

class PopItBoard : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("popit");

    void SetUp() override { h->frames(1); }
    int count() { return h->field<int>("PopIt", "pop_it", "count"); }
    // True at the start and again once the back is finished, false once the front is. It changes
    // with the fifteenth pop, before the board has moved.
    bool rotate1() { return h->field<bool>("PopIt", "pop_it", "rotate1"); }
    std::size_t pops() { return h->count("sound.play"); }

    // One finger slides over every bubble of a side, one bubble a frame, and lifts.
    // Returns the frame of the last pop.
    std::uint64_t slideOver(const std::string& side) {
        h->fingerDown(0, bubble(side, 0));
        h->frames(1);
        for (int i = 1; i < 15; ++i) {
            h->fingerMove(0, bubble(side, i));
            h->frames(1);
        }
        // Read before the lift because the fifteenth bubble pops in the frame just run. The lift
        // takes one more frame, so the caller gets control back at the returned frame plus one.
        const std::uint64_t last = h->engine().frameCount();
        h->fingerUp(0);
        h->frames(1);
        return last;
    }
};

TEST_F(PopItBoard, StartsWithTheFrontArmedAndFacingThePlayer) {
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(armed(*h, bubble("Front", i))) << i;
        EXPECT_FALSE(armed(*h, bubble("Back", i))) << i;
        EXPECT_EQ(popWeight(*h, bubble("Front", i)), 0) << i;
    }
    EXPECT_LT(degreesFrom(*h, "Board", kFrontFacing), 0.01f);
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(rotate1());
}

TEST_F(PopItBoard, AHeldFingerPopsEachBubbleItSlidesOverOnce) {
    h->fingerDown(0, bubble("Front", 4));
    h->frames(5);  // held still: one pop
    EXPECT_EQ(pops(), 1u);
    EXPECT_FALSE(armed(*h, bubble("Front", 4)));
    for (int i : {5, 8, 7, 4, 5}) {  // back over popped ones too
        h->fingerMove(0, bubble("Front", i));
        h->frames(2);
    }
    // Bubbles 4, 5, 8 and 7 pop once each; the return to 4 and 5 adds nothing because their
    // colliders are already off.
    EXPECT_EQ(pops(), 4u);
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(h->count("haptic.impact"), 4u);
    for (int i : {4, 5, 7, 8}) EXPECT_FALSE(armed(*h, bubble("Front", i))) << i;
    EXPECT_TRUE(armed(*h, bubble("Front", 6)));
}

TEST_F(PopItBoard, TwoFingersInOneFramePopTwoWithASoundAndAPulseEach) {
    h->fingerDown(0, bubble("Front", 3));
    h->fingerDown(1, bubble("Front", 11));
    h->frames(1);
    const auto sounds = h->events("sound.play");
    const auto pulses = h->events("haptic.impact");
    ASSERT_EQ(sounds.size(), 2u);
    ASSERT_EQ(pulses.size(), 2u);
    // Equal frame numbers show that both fingers were handled in the same update, not one after
    // the other.
    EXPECT_EQ(sounds[0]["frame"], sounds[1]["frame"]);
    for (auto& p : pulses) EXPECT_EQ(p["style"], "light");
    EXPECT_FALSE(armed(*h, bubble("Front", 3)));
    EXPECT_FALSE(armed(*h, bubble("Front", 11)));
    EXPECT_EQ(count(), 2);
}

TEST_F(PopItBoard, EveryPopSoundGetsItsTurn) {
    std::set<std::string> clips;
    slideOver("Front");
    for (auto& e : h->events("sound.play")) clips.insert(e["clip"].get<std::string>());
    EXPECT_GE(clips.size(), 4u);  // random over all six, fifteen draws
    for (auto& c : clips) EXPECT_EQ(c.rfind("pop", 0), 0u) << c;
}

TEST_F(PopItBoard, AMouseWithoutTouchesPopsNothing) {
    h->mouseDown(bubble("Front", 5));
    h->frames(5);
    EXPECT_EQ(pops(), 0u);
    EXPECT_TRUE(armed(*h, bubble("Front", 5)));
    EXPECT_EQ(count(), 0);
}

TEST_F(PopItBoard, AFingerLeftOnTheBoardAfterThePrimaryLiftsPopsNothingMore) {
    h->fingerDown(0, bubble("Front", 0));
    h->fingerDown(1, bubble("Front", 1));
    h->frames(1);
    // Finger 0 was the first one down. With it gone, finger 1 slides onto a bubble that is still
    // armed and must leave it so.
    h->fingerUp(0);
    h->frames(1);
    h->fingerMove(1, bubble("Front", 2));
    h->frames(3);
    EXPECT_EQ(pops(), 2u);
    EXPECT_TRUE(armed(*h, bubble("Front", 2)));
}

TEST_F(PopItBoard, APoppedBubbleSinksInTenStepsToWeight109AndStays) {
    h->fingerDown(0, bubble("Front", 7));
    std::vector<float> seen;
    for (int f = 0; f < 40; ++f) {
        h->frames(1);
        const float w = popWeight(*h, bubble("Front", 7));
        // Keeps just the changes of weight, so the list shows the steps whatever number of frames
        // each one lasts.
        if (seen.empty() || seen.back() != w) seen.push_back(w);
        if (f == 0) EXPECT_EQ(w, 10) << "the first step comes in the frame of the press";
    }
    // The first step sets 10 and nine more add 11 each: 10 + 9 * 11 = 109.
    EXPECT_EQ(seen, (std::vector<float>{10, 21, 32, 43, 54, 65, 76, 87, 98, 109}));
}

TEST_F(PopItBoard, TheFifteenthPopTurnsTheBoardAfterHalfASecondAndNothingPopsMeanwhile) {
    // Saved as a screen position while the front faces the player. The later presses land on this
    // same spot whichever way the board has turned.
    const Vec2 spot = h->screenPoint(bubble("Front", 7));
    const std::uint64_t last = slideOver("Front");
    // The counter is back at 0 before the turn begins, ready for the other side.
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(rotate1());
    for (int i = 0; i < 15; ++i) ASSERT_FALSE(armed(*h, bubble("Back", i))) << i;

    // Runs up to an absolute frame, which keeps the schedule right although each press uses two
    // frames itself. The target must not lie in the past, as the subtraction is unsigned.
    auto at = [&](std::uint64_t frame) { h->frames(int(frame - h->engine().frameCount())); };
    auto press = [&] {
        h->fingerDown(0, spot);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    };
    at(last + 20);
    press();  // resting
    at(last + 29);
    EXPECT_LT(degreesFrom(*h, "Board", kFrontFacing), 0.01f) << "nothing moves for half a second";
    at(last + 45);
    // Fifteen frames after the half second of rest the board should be near the middle of its half
    // turn, so about 90 degrees, with 30 allowed either way.
    const float done = degreesFrom(*h, "Board", kFrontFacing);
    EXPECT_GT(done, 60);
    EXPECT_LT(done, 120);
    press();  // turning
    // Still the fifteen pops of the slide, so neither the press at rest nor the one during the
    // turn had any effect.
    EXPECT_EQ(pops(), 15u);
    EXPECT_EQ(count(), 0);
    for (int i = 0; i < 15; ++i) ASSERT_FALSE(armed(*h, bubble("Back", i))) << i;

    at(last + 62);
    // Thirty frames of rest and about thirty of turning are over by now, with two to spare.
    EXPECT_LT(degreesFrom(*h, "Board", kBackFacing), 0.01f);
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(armed(*h, bubble("Back", i))) << i;
        EXPECT_FALSE(armed(*h, bubble("Front", i))) << i;
        EXPECT_EQ(popWeight(*h, bubble("Front", i)), 0) << "the side that turned away springs back out";
    }
    // The same spot now meets a bubble of the back, and the count starts again from 1.
    press();
    EXPECT_EQ(pops(), 16u);
    EXPECT_EQ(count(), 1);
}

TEST_F(PopItBoard, TheSidesTakeTurnsForAsLongAsThePlayerGoesOn) {
    slideOver("Front");
    h->frames(62);
    slideOver("Back");
    EXPECT_TRUE(rotate1());
    // Ends 26 frames after the last pop, four short of the half second after which the turn begins
    // and the bubbles spring back.
    h->frames(25);  // every pop has finished sinking; the board still rests
    for (int i = 0; i < 15; ++i) EXPECT_EQ(popWeight(*h, bubble("Back", i)), 109) << i;
    // Together with the 25 frames above this makes 62, the same wait as after the other two
    // slides.
    h->frames(37);
    EXPECT_LT(degreesFrom(*h, "Board", kFrontFacing), 0.01f);
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(armed(*h, bubble("Front", i))) << i;
        EXPECT_FALSE(armed(*h, bubble("Back", i))) << i;
        EXPECT_EQ(popWeight(*h, bubble("Back", i)), 0) << i;
    }
    slideOver("Front");
    h->frames(62);
    EXPECT_LT(degreesFrom(*h, "Board", kBackFacing), 0.01f);
    // Three full sides of fifteen; the front could be popped a second time because its bubbles
    // were armed again.
    EXPECT_EQ(pops(), 45u);
}

TEST(PopItVibration, PulsesOnlyWhileTheSwitchIsOn) {
    for (bool on : {true, false}) {
        auto h = Harness::scene("popit");
        h->frames(1);  // the home bar switches it on
        game::Home::isVibrate = on;
        h->fingerDown(0, bubble("Front", 0));
        h->fingerDown(1, bubble("Front", 1));
        h->frames(2);
        EXPECT_EQ(h->count("sound.play"), 2u) << on;
        EXPECT_EQ(h->count("haptic.impact"), on ? 2u : 0u) << on;
        // Looks at the calls that reached the haptics object as well as at the logged events, so
        // both have to agree with the switch.
        EXPECT_EQ(h->haptics().calls.size(), on ? 2u : 0u) << on;
    }
}

}  // namespace

TEST(BoardFile, ABoardItCannotPlayIsRefusedWhenTheSceneLoads) {
    struct Case {
        const char* type;
        const char* fields;
        const char* fault;
    };
    // The board in the shared scene has one bubble under F and one under B. The second row names
    // the bubble itself as the back, which has no children, so the sides count 1 and 0. The last
    // row is the third with the missing baseObj filled in, and it loads.
    const Case cases[] = {
        {"pop_it", R"("baseObj": "@Board", "front": "@Board/F", "back": "@Board/B", "popIt": [])", "popIt: needs at least one sound"},
        {"pop_it", R"("baseObj": "@Board", "front": "@Board/F", "back": "@Board/F/b", "popIt": ["@Pop"])",
         "same number of bubbles"},
        {"simpleDimple", R"("front": "@Board/F", "back": "@Board/B", "popIt": ["@Pop"])", "baseObj: must name an object"},
        {"simpleDimple", R"("baseObj": "@Board", "front": "@Board/F", "back": "@Board/B", "popIt": ["@Pop"])", ""},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"objects": [
            {"name": "Pop", "components": [{"type": "sound", "clip": "pop1"}]},
            {"name": "Board", "children": [{"name": "F", "children": [{"name": "b"}]}, {"name": "B", "children": [{"name": "b"}]}]},
            {"name": "Toy", "behaviours": [{"type": ")") + c.type + "\", " + c.fields + "}]}]}";
        if (!*c.fault) {
            EXPECT_NO_THROW(Harness::json(scene)) << c.type;
            continue;
        }
        try {
            Harness::json(scene);
            ADD_FAILURE() << c.type << " " << c.fields;
        } catch (const LoadError& e) {
            // Both parts are required: what is wrong and where. The toy is listed after the sound
            // and the board in each of these scenes, so its index is always 2.
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("/objects/2/behaviours/0"), std::string::npos) << e.what();
        }
    }
}
