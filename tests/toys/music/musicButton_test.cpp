// The music buttons: the tune cycle whatever button is pressed, the one button
// that stays down in its lit look, and what a tap on anything else does.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/music/music_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Presses buttons with the mouse and checks which tune plays and how the buttons look afterwards.
// The first tests use the "musicbuttons" scene with its four tunes, the later ones a small scene
// written out below with three. A press plays the next tune in the cycle, keeps its button down
// and switches that button's collider off, and the next press of another button raises it again.
// This is why the sequences of taps change button each time.
std::string button(int i) { return "MusicBox/Buttons/Btn" + std::to_string(i); }

// Returned by value, so a colour saved before a press stays as it was and can be compared
// afterwards.
Color colourOf(Harness& h, const std::string& path) { return h.component<MeshRenderer>(path).color(); }

// Press and release fall in separate frames, because the press strikes the button and the release
// gives it its tag back.
void tap(Harness& h, const std::string& path) {
    h.mouseDown(path);
    h.frames(1);
    h.mouseUp();
    h.frames(1);
}

TEST(MusicButtons, PressesPlayTheTunesInTurnWhicheverButtonIsPressed) {
    auto h = Harness::scene("musicbuttons");
    h->frames(1);
    // Five presses on four tunes, so the last one wraps round to tune1. Button 2 can be pressed a
    // second time because button 0 was pressed in between.
    for (int b : {2, 0, 2, 1, 3}) {
        tap(*h, button(b));
        h->frames(20);
    }
    EXPECT_EQ(clipsPlayed(*h), (std::vector<std::string>{"tune1", "tune2", "tune3", "tune4", "tune1"}));
    EXPECT_EQ(h->count("haptic.impact"), 5u);
    for (auto& e : h->events("haptic.impact")) EXPECT_EQ(e["style"], "soft");
}

TEST(MusicButtons, ThePressedButtonStaysDownLitAndUntouchableUntilAnotherIsPressed) {
    auto h = Harness::scene("musicbuttons");
    h->frames(1);
    // Button 0 is not pressed in this test, so its colour serves as the unlit look for all the
    // others.
    const Color rest = colourOf(*h, button(0));
    tap(*h, button(1));
    h->frames(15);
    // A pressed button rests at 0.54 and a raised one at 0.62; fifteen frames give it time to get
    // there.
    EXPECT_NEAR(localY(*h, button(1)), 0.54f, 1e-4);
    EXPECT_FALSE(h->component<Collider>(button(1)).enabled());
    EXPECT_NE(colourOf(*h, button(1)), rest);
    EXPECT_EQ(tagOf(*h, button(1)), "piano") << "retagged on release";

    tap(*h, button(1));  // through to what lies behind: nothing here
    // Still one: with its collider off, the button that is down cannot be struck again.
    EXPECT_EQ(h->count("sound.play"), 1u);

    // Kept so that button 3 can be shown to take on the same lit look after button 1 has lost it.
    const Color lit = colourOf(*h, button(1));
    tap(*h, button(3));
    h->frames(15);
    EXPECT_NEAR(localY(*h, button(1)), 0.62f, 1e-4);
    EXPECT_NEAR(localY(*h, button(3)), 0.54f, 1e-4);
    EXPECT_TRUE(h->component<Collider>(button(1)).enabled());
    EXPECT_FALSE(h->component<Collider>(button(3)).enabled());
    EXPECT_EQ(colourOf(*h, button(1)), rest);
    EXPECT_EQ(colourOf(*h, button(3)), lit);
    for (int b : {0, 2}) EXPECT_EQ(colourOf(*h, button(b)), rest) << b;
}

TEST(MusicButtons, ANewPressStopsTheTuneThatIsPlaying) {
    auto h = Harness::scene("musicbuttons");
    h->frames(1);
    tap(*h, button(0));
    tap(*h, button(1));
    auto stops = h->events("sound.stop");
    // The first press had nothing to stop, so the only stop belongs to the second press and names
    // the tune that was playing.
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0]["clip"], "tune1");
}

// A small box of three tunes, with a panel that has a collider and a mesh and
// a bare collider behind the buttons' row.
const char* kThreeTunes = R"({
  "materials": {"on": {"color": "#ffdd00"}, "off": {"color": "#3366ff"}},
  "objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "camera", "fov": 40}]},
    {"name": "A", "tag": "piano", "position": [-1, 0.62, 0], "components": [
      {"type": "mesh", "material": "off"}, {"type": "box_collider", "size": [0.9, 0.9, 0.9]}]},
    {"name": "B", "tag": "piano", "position": [1, 0.62, 0], "components": [
      {"type": "mesh", "material": "off"}, {"type": "box_collider", "size": [0.9, 0.9, 0.9]}]},
    {"name": "Panel", "position": [0, -2, 0], "components": [
      {"type": "mesh", "material": "grey"}, {"type": "box_collider", "size": [3, 1, 1]}]},
    {"name": "Wall", "position": [-1, 0.62, -3], "components": [{"type": "box_collider", "size": [2, 2, 0.2]}]},
    {"name": "T0", "components": [{"type": "sound", "clip": "tune1"}]},
    {"name": "T1", "components": [{"type": "sound", "clip": "tune2"}]},
    {"name": "T2", "components": [{"type": "sound", "clip": "tune3"}]},
    {"name": "Player", "behaviours": [{"type": "musicButton", "objMat": ["on", "off"],
      "sounds": ["@T0", "@T1", "@T2"], "obj": ["@A", "@B"]}]}
  ]})";

TEST(MusicButtonsOfThreeTunes, FivePressesPlayZeroOneTwoZeroOne) {
    auto h = Harness::json(kThreeTunes);
    h->frames(1);
    // A and B take turns because a button that is down does not answer. The tune index runs 0, 1,
    // 2 and then wraps to 0 and 1, independent of the button.
    for (const char* b : {"A", "B", "A", "B", "A"}) tap(*h, b);
    EXPECT_EQ(clipsPlayed(*h), (std::vector<std::string>{"tune1", "tune2", "tune3", "tune1", "tune2"}));
}

TEST(MusicButtonsOfThreeTunes, ATapOnSomethingElseRaisesAndRetagsItAndPaintsItOnlyIfItIsDrawn) {
    auto h = Harness::json(kThreeTunes);
    h->frames(1);
    tap(*h, "A");  // tune1 plays; the next is tune2
    tap(*h, "A");  // A is down and off: the ray meets the bare wall behind it
    EXPECT_EQ(tagOf(*h, "Wall"), "piano");
    h->frames(15);
    // The wall already stands at 0.62, so raising it leaves it in place; the panel below starts at
    // -2 and shows the move.
    EXPECT_NEAR(localY(*h, "Wall"), 0.62f, 1e-4);
    EXPECT_TRUE(h->events("sound.stop").empty()) << "the stop meets tune2, which is silent: tune1 rings on";

    tap(*h, "Panel");
    h->frames(15);
    EXPECT_EQ(tagOf(*h, "Panel"), "piano");
    EXPECT_NEAR(localY(*h, "Panel"), 0.62f, 1e-4);
    // The panel starts out grey, so matching B, which was never pressed, shows that it has been
    // painted. The wall has no mesh and goes through the same steps without paint.
    EXPECT_EQ(colourOf(*h, "Panel"), colourOf(*h, "B")) << "the released look";
}

}  // namespace
