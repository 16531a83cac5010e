// The xylophone scene: each bar its own note, the bar's dip, and the mallets'
// slide toward the bars and back.
#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/music/music_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Plays the real xylophone scene by finger and checks the notes, the bars' heights and tags, and
// the sideways position of the mallets. A touch on a bar sounds it, marks it as struck and slides
// the mallets forward. Lifting the finger or moving it to empty space frees the bar, but only the
// move to empty space sends the mallets back. Touching the frame does neither.
std::string bar(int i) { return "Xylophone/Bars/Bar" + std::to_string(i); }

class XylophoneScene : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("xylophone");
    void SetUp() override { h->frames(1); }
    float mallets() { return localX(*h, "Mallets"); }
};

TEST_F(XylophoneScene, AGlissandoPlaysTheScaleUpOnceAndNothingOnTheWayBack) {
    h->fingerDown(0, bar(0));
    h->frames(2);
    for (int i = 1; i < 8; ++i) {
        h->fingerMove(0, bar(i));
        h->frames(2);
    }
    // Starts at 6 because the finger already rests on bar 7.
    for (int i = 6; i >= 0; --i) {
        h->fingerMove(0, bar(i));
        h->frames(2);
    }
    EXPECT_EQ(clipsPlayed(*h), (std::vector<std::string>{"xylo_C5", "xylo_D5", "xylo_E5", "xylo_F5", "xylo_G5",
                                                         "xylo_A5", "xylo_B5", "xylo_C6"}));
    EXPECT_EQ(h->count("haptic.impact"), 8u);
    // The path of the playing object shows that the sound belongs to a bar and does not come from
    // a shared pool elsewhere in the scene.
    for (auto& e : h->events("sound.play")) EXPECT_EQ(e["object"].get<std::string>().rfind("Xylophone/Bars/", 0), 0u);
}

TEST_F(XylophoneScene, AStruckBarDipsAndSettlesOnItsPegs) {
    h->fingerDown(0, bar(3));
    h->frames(1);
    EXPECT_EQ(tagOf(*h, bar(3)), "hitpiano");
    h->fingerUp(0);
    // With the strike's own frame this makes twelve, or 0.2 s, which catches the bar below its
    // resting height of 0.903.
    h->frames(11);
    EXPECT_NEAR(localY(*h, bar(3)), 0.82f, 1e-3);
    h->frames(13);
    EXPECT_NEAR(localY(*h, bar(3)), 0.903f, 1e-4);
}

TEST_F(XylophoneScene, ReleasingOverABarLeavesTheMalletsForwardLeavingTheBarsSendsThemBack) {
    const float rest = mallets();
    h->fingerDown(0, bar(2));
    h->frames(1);
    h->fingerUp(0);
    // Ten frames are enough for the slide to finish, so an exact resting place can be expected.
    h->frames(10);
    EXPECT_NEAR(mallets(), -0.06f, 1e-5) << "from " << rest;
    EXPECT_EQ(tagOf(*h, bar(2)), "piano");

    h->fingerDown(0, bar(5));
    h->frames(1);
    h->fingerMove(0, emptySky());
    h->frames(10);
    EXPECT_NEAR(mallets(), 0.15f, 1e-5);
    EXPECT_EQ(tagOf(*h, bar(5)), "piano");
}

TEST_F(XylophoneScene, TheFrameKeepsStruckBarsBlocked) {
    h->fingerDown(0, bar(0));
    h->frames(1);
    const Vec2 foot = screenOf(*h, {-2.2f, 0.2f, 1.15f});
    // Confirms that the chosen point really meets a foot of the frame. If it met nothing, the bar
    // would be freed and the test would be about another rule.
    ASSERT_EQ(Physics::pick(h->scene(), foot, 100)->object->name(), "FootL");
    h->fingerMove(0, foot);
    h->frames(12);
    EXPECT_NEAR(mallets(), -0.06f, 1e-5) << "still on the instrument: the mallets stay";
    h->fingerMove(0, bar(0));
    h->frames(1);
    // The bar was still marked as struck, so returning to it added no second sound.
    EXPECT_EQ(h->count("sound.play"), 1u);
}

}  // namespace
