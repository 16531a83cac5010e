// The small shared behaviours: swipe and tap detector, contact sound, the two
// clamps, the turning sponge, shrink-and-vanish, the destroying volumes, the
// delayed self-destruction and the scrubber.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/sound.hpp"
#include "engine/tween/tween.hpp"
#include "mechanics/destPrev.hpp"
#include "mechanics/scaledown.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;
using fb::test::HarnessOptions;
using nlohmann::json;

namespace {

// An object entry for the front of a list: the caller adds the comma before the next one. The
// sponge's heading test uses it.
const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "camera"}]})";

// Wraps ready-made object entries into a whole scene document. The entries are pasted in as text,
// so the caller puts the commas between them and leaves none at the end.
std::string objects(const std::string& list) { return R"({"objects": [)" + list + "]}"; }

// Compares component by component as plain numbers. Angles get no wrapping here: 359.999 and 0
// count as far apart, so an expected angle has to be written in the range the transform reports.
void expectNear(const Vec3& got, const Vec3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// ---- swipe and tap -----------------------------------------------------------

struct SwipeCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold nothing but
    // letters, digits and underscores.
    const char* label;
    Vec2 travel;  // from where the finger went down to where it came up
    // The whole line expected in the log, compared exactly.
    const char* line;
};

class Swipe : public testing::TestWithParam<SwipeCase> {};

// On an 800-pixel-high screen the threshold is 15 % of it: 120 pixels.
TEST_P(Swipe, ReportsOneLineWhenTheFingerLifts) {
    // The travel is made in two halves with a frame after each, so the detector sees the finger on
    // its way before it lifts. The second half is again measured from the start, which makes the
    // total the case's travel and not one and a half times it.
    auto h = Harness::json(objects(R"({"name": "Pad", "behaviours": [{"type": "dragrotaion"}]})"),
                           HarnessOptions{.width = 480, .height = 800});
    // The middle of the screen leaves room for the longest travel of 200 pixels in either axis: x
    // stays within 40 to 440 and y within 200 to 600.
    const Vec2 from(240, 400);
    h->frames(1);
    h->fingerDown(0, from);
    h->frames(1);
    h->fingerMove(0, from + GetParam().travel * 0.5f);
    h->frames(1);
    h->fingerMove(0, from + GetParam().travel);
    h->frames(1);
    EXPECT_TRUE(h->logLines().empty()) << "nothing until the finger lifts";
    h->fingerUp(0);
    h->frames(2);
    // Comparing the full list also catches a second line, for instance a tap reported on top of a
    // swipe.
    EXPECT_EQ(h->logLines(), std::vector<std::string>{GetParam().line});
}

// The threshold itself still counts as a tap: 120 is one, 121 is a swipe. The axes are judged
// apart, not by the length of the travel: (119, 119) is about 168 pixels long and stays a tap.
// Sideways wins when it is strictly the larger, so (150, 150) goes up while (200, -150) goes
// right.
INSTANTIATE_TEST_SUITE_P(Travels, Swipe,
                         testing::Values(SwipeCase{"Still", {0, 0}, "Tap"},
                                         SwipeCase{"RightAtTheThreshold", {120, 0}, "Tap"},
                                         SwipeCase{"RightPastTheThreshold", {121, 0}, "Right Swipe"},
                                         SwipeCase{"Left", {-121, 0}, "Left Swipe"},
                                         SwipeCase{"UpAtTheThreshold", {0, 120}, "Tap"},
                                         SwipeCase{"Up", {0, 121}, "Up Swipe"},
                                         SwipeCase{"Down", {0, -200}, "Down Swipe"},
                                         SwipeCase{"DiagonalUpRightIsVertical", {150, 150}, "Up Swipe"},
                                         SwipeCase{"DiagonalDownLeftIsVertical", {-150, -150}, "Down Swipe"},
                                         SwipeCase{"MostlySideways", {200, -150}, "Right Swipe"},
                                         SwipeCase{"DiagonalUnderTheThreshold", {119, 119}, "Tap"}),
                         [](const testing::TestParamInfo<SwipeCase>& i) { return std::string(i.param.label); });

// At a height of 800 the percentage comes out whole and rounding can't show. 805 leaves a fraction
// that has to be dropped, not rounded up to 121.
TEST(Swipe, ThresholdIsFifteenPercentOfTheHeightInWholePixels) {
    auto h = Harness::json(objects(R"({"name": "Pad", "behaviours": [{"type": "dragrotaion"}]})"),
                           HarnessOptions{.width = 480, .height = 805});
    h->frames(1);
    // The state dump lists a behaviour's fields by name, so the threshold can be read without
    // touching the class.
    const json dump = h->dump();
    EXPECT_EQ(dump["objects"][0]["behaviours"][0]["fields"]["dragDistance"], 120.0);  // 805 × 15 / 100 = 120.75
}

// The start point of the first touch has to outlive that touch. The second finger lifts at (150,
// 400), which is 50 pixels from the start at (100, 400). Measured from where the first finger
// lifted, (100, 100), the same lift would be 300 pixels up and read as an up swipe.
TEST(Swipe, ASecondFingerSuspendsTheDetector) {
    auto h = Harness::json(objects(R"({"name": "Pad", "behaviours": [{"type": "dragrotaion"}]})"),
                           HarnessOptions{.width = 480, .height = 800});
    h->frames(1);
    h->fingerDown(0, Vec2(100, 400));
    h->frames(1);
    h->fingerDown(1, Vec2(150, 400));
    h->frames(1);
    h->fingerMove(0, Vec2(100, 100));  // a long swipe down, lifted while two fingers are on the glass
    h->frames(1);
    h->fingerUp(0);
    h->frames(2);
    EXPECT_TRUE(h->logLines().empty());
    // Alone again, the second finger is taken up where the first left off: it ends
    // 50 pixels from where the first touch began, a tap.
    h->fingerUp(1);
    h->frames(2);
    EXPECT_EQ(h->logLines(), std::vector<std::string>{"Tap"});
}

// ---- contact sound -----------------------------------------------------------

TEST(HitCol, EveryEntryRingsTheSoundFromTheStart) {
    // Two balls fall through a bell-shaped trigger, the second while the first ring still sounds.
    auto h = Harness::json(objects(R"(
        {"name": "Bell", "components": [{"type": "box_collider", "size": [2, 0.2, 2], "trigger": true},
                                        {"type": "sound", "clip": "bell"}],
         "behaviours": [{"type": "hitCol", "hitSound": "@Bell"}]},
        {"name": "A", "position": [0, 0.5, 0], "components": [{"type": "sphere_collider", "radius": 0.1},
                                                               {"type": "rigid_body"}]},
        {"name": "B", "position": [0.5, 1.5, 0], "components": [{"type": "sphere_collider", "radius": 0.1},
                                                                 {"type": "rigid_body"}]})"));
    // Taken before the balls fall, so the sound's clip and play position can be read after the
    // run.
    auto& bell = h->component<Sound>("Bell");
    // One second is enough for both. A ball touches the trigger when its centre is at 0.2, so A
    // falls 0.3 and arrives after about 0.25 s, while B falls 1.3 and arrives after about 0.5 s.
    h->frames(60);
    const auto plays = h->events("sound.play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0]["object"], "Bell");
    const double gap = plays[1]["t"].get<double>() - plays[0]["t"].get<double>();
    // A precondition for the checks below: with a ring shorter than the gap, a restart couldn't be
    // told from a fresh start after silence.
    ASSERT_LT(gap, bell.clip()->length()) << "the second entry comes while the first ring plays";
    // The restart shows up as a second play event alone, with no stop between the two.
    EXPECT_EQ(h->count("sound.stop"), 0u);
    // Restarted: the ring is as far in as the time since the second entry.
    EXPECT_NEAR(bell.time(), h->engine().time() - plays[1]["t"].get<double>(), 0.05);
}

// ---- clamps ------------------------------------------------------------------

struct ClampCase {
    // Used as the test's name, with the same limits as for the swipes.
    const char* label;
    // Pasted right after the behaviour's type inside the JSON object, so a non-empty text has to
    // begin with its own comma.
    const char* fields;  // bounds given by the scene ("" for the defaults)
    // The placement before the clamp: a local position for one suite, angles in degrees for the
    // other.
    Vec3 from;
    Vec3 to;
};

class LimitPos : public testing::TestWithParam<ClampCase> {};

TEST_P(LimitPos, HoldsTheLocalPositionInsideItsBox) {
    const ClampCase& c = GetParam();
    const json pos = {c.from.x, c.from.y, c.from.z};
    // The parent stands at (5, 5, 5) to tell local from world. With the default bounds a clamp on
    // the world position would see 5.5 for a local 0.5 and move the box, while the local clamp
    // leaves it alone.
    auto h = Harness::json(objects(R"({"name": "Parent", "position": [5, 5, 5], "children": [
        {"name": "Box", "position": )" + pos.dump() + R"(, "behaviours": [{"type": "limitPos")" + c.fields + "}]}]}"));
    h->frames(1);
    expectNear(h->object("Parent/Box").transform().localPosition(), c.to);
    // It keeps holding: a push out of the box is undone on the next frame.
    h->object("Parent/Box").transform().setLocalPosition(c.from);
    h->frames(1);
    expectNear(h->object("Parent/Box").transform().localPosition(), c.to);
}

// Without fields the box runs from 0 to 1 on each axis: -0.1 comes up to 0 and 1.01 goes down to
// 1. In the crossed case that starts at 0, the value raised to 2 isn't cut to 1 in the same frame,
// so the order of the two tests is part of the result.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LimitPos,
    testing::Values(ClampCase{"DefaultsInside", "", {0.5f, 0.25f, 1}, {0.5f, 0.25f, 1}},
                    ClampCase{"DefaultsBelow", "", {-2, -0.1f, -7}, {0, 0, 0}},
                    ClampCase{"DefaultsAbove", "", {3, 1.01f, 9}, {1, 1, 1}},
                    ClampCase{"DefaultsMixed", "", {-1, 0.5f, 4}, {0, 0.5f, 1}},
                    ClampCase{"SceneBounds",
                              R"(, "minX": -3, "maxX": 3, "minY": 2, "maxY": 2.5, "minZ": -1, "maxZ": 0)",
                              {-4, 0, 0.5f}, {-3, 2, 0}},
                    // Crossed bounds: the low one is tested first, then the high one wins.
                    ClampCase{"CrossedBounds", R"(, "minX": 2, "maxX": 1)", {0, 0.5f, 0.5f}, {2, 0.5f, 0.5f}},
                    ClampCase{"CrossedBoundsFromAbove", R"(, "minX": 2, "maxX": 1)", {2.5f, 0.5f, 0.5f},
                              {1, 0.5f, 0.5f}}),
    [](const testing::TestParamInfo<ClampCase>& i) { return std::string(i.param.label); });

// Shares the case type with the position clamp, but here both vectors are angles in degrees.
class LimitRoller : public testing::TestWithParam<ClampCase> {};

TEST_P(LimitRoller, ClampsTheAnglesAsTheSceneGraphReportsThem) {
    const ClampCase& c = GetParam();
    const json euler = {c.from.x, c.from.y, c.from.z};
    auto h = Harness::json(objects(R"({"name": "Ring", "rotation": )" + euler.dump() +
                                   R"(, "behaviours": [{"type": "ObjectLimitRoller")" + c.fields + "}]}"));
    h->frames(2);
    // The tolerance is wider than for positions, as the angles are read back from the transform
    // after the rotation has been set.
    expectNear(h->object("Ring").transform().localEulerAngles(), c.to, 0.01f);
}

// Bounds that a case leaves out stay at 0 to 1 degree. That is why the inside case has to widen Y
// and Z to 360: otherwise its 100 and 200 would both be cut to 1. Angles are reported from 0 up to
// 360, so a negative minimum has nothing below it to catch.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LimitRoller,
    testing::Values(ClampCase{"DefaultsHoldTheFirstDegree", "", {30, 0, 0}, {1, 0, 0}},
                    ClampCase{"DefaultsOnY", "", {0, 0.5f, 0}, {0, 0.5f, 0}},
                    ClampCase{"Inside", R"(, "minX": 0, "maxX": 45, "maxY": 360, "maxZ": 360)", {20, 100, 200},
                              {20, 100, 200}},
                    ClampCase{"Above", R"(, "minX": 0, "maxX": 45)", {60, 0, 0}, {45, 0, 0}},
                    // -10 reads as 350, so it goes to the maximum, not to the minimum.
                    ClampCase{"BelowZeroReadsNear360", R"(, "minX": -20, "maxX": 20)", {-10, 0, 0}, {20, 0, 0}},
                    ClampCase{"NegativeMinimumNeverActs", R"(, "minY": -90, "maxY": 360)", {0, 10, 0}, {0, 10, 0}},
                    ClampCase{"ZAxis", R"(, "minZ": 90, "maxZ": 180)", {0, 0, 300}, {0, 0, 180}}),
    [](const testing::TestParamInfo<ClampCase>& i) { return std::string(i.param.label); });

// ---- turning sponge ------------------------------------------------------------

TEST(RotateSponge, HeadingFollowsWorldXWhileThePointerIsHeld) {
    // On a turned tray: the heading is a world rotation, from the world x.
    auto h = Harness::json(objects(std::string(kCamera) + R"(,
        {"name": "Tray", "position": [2, 0, -5], "rotation": [0, 90, 0], "children": [
            {"name": "Sponge", "rotation": [10, 20, 30],
             "behaviours": [{"type": "rotateSponge", "rotateVal": 30}]}]})"));
    Transform& sponge = h->object("Tray/Sponge").transform();
    h->frames(3);
    expectNear(sponge.localEulerAngles(), {10, 20, 30}, 0.01f);  // pointer up: untouched
    // The sponge has no collider, so this press can't land on it: what counts is that the pointer
    // is held, not where.
    h->mouseDown(Vec2(10, 10));
    h->frames(1);
    // World x 2 times 30 gives 60. The tray's own turn of 90 isn't added, and the sponge's tilt on
    // the other two axes is replaced by 0.
    expectNear(sponge.eulerAngles(), {0, 60, 0}, 0.01f);
    sponge.setPosition({-1, 0, -5});
    h->frames(1);
    expectNear(sponge.eulerAngles(), {0, 330, 0}, 0.01f);  // -30 reads as 330
    h->mouseUp();
    h->frames(1);
    // A heading from here would be 3 × 30 = 90, so an unchanged 330 shows that the turning ends
    // with the release.
    sponge.setPosition({3, 0, -5});
    h->frames(2);
    expectNear(sponge.eulerAngles(), {0, 330, 0}, 0.01f);
}

// ---- shrink and vanish ---------------------------------------------------------

const char* kShrinking = R"({"objects": [{"name": "Drop", "scale": 2, "behaviours": [{"type": "scaledown"}]}]})";

// At 60 frames a second the scale is 2 until 4 s and then falls in a straight line to 0 at 8 s.
// The last two checks stand at 475 and 485 frames, about 7.92 and 8.08 s, close on either side of
// the end.
TEST(Scaledown, ShrinksOverTheLastFourOfEightSecondsAndGoes) {
    auto h = Harness::json(kShrinking);
    h->frames(1);  // starts
    h->frames(239);  // 4 s in: the delay is over, nothing has shrunk yet
    EXPECT_FLOAT_EQ(h->object("Drop").transform().localScale().x, 2);
    h->frames(120);  // 6 s: halfway, linearly
    EXPECT_NEAR(h->object("Drop").transform().localScale().x, 1, 0.02f);
    h->frames(115);  // 7.9 s
    ASSERT_NE(h->tryObject("Drop"), nullptr);
    h->frames(10);  // 8.1 s
    EXPECT_EQ(h->tryObject("Drop"), nullptr);
    EXPECT_EQ(h->count("destroy"), 1u);
}

TEST(Scaledown, DisabledAtSixSecondsItStaysHalfShrunkForGood) {
    auto h = Harness::json(kShrinking);
    h->frames(360);  // 6 s after its start
    Object& drop = h->object("Drop");
    // This has to end two things, the shrinking under way and the destruction still to come.
    drop.get<game::scaledown>()->setEnabled(false);
    const float half = drop.transform().localScale().x;
    EXPECT_NEAR(half, 1, 0.02f);
    // Brings the run to 11 s, well past the 8 s at which the object would have gone.
    h->frames(300);
    ASSERT_NE(h->tryObject("Drop"), nullptr);
    EXPECT_FLOAT_EQ(drop.transform().localScale().x, half);
    drop.get<game::scaledown>()->setEnabled(true);  // enabling again resumes nothing
    // Ten more seconds, longer than a whole run of eight, so a fresh start would show as well as a
    // resumed one.
    h->frames(600);
    ASSERT_NE(h->tryObject("Drop"), nullptr);
    EXPECT_FLOAT_EQ(drop.transform().localScale().x, half);
    EXPECT_EQ(h->count("destroy"), 0u);
}

TEST(Scaledown, DeactivatingTheObjectFreezesItToo) {
    auto h = Harness::json(kShrinking);
    h->frames(360);
    // The reference stays usable just while the object lives, so the lookup is asserted before it
    // is read again.
    Object& drop = h->object("Drop");
    drop.setActive(false);
    const float half = drop.transform().localScale().x;
    h->frames(300);
    ASSERT_NE(h->tryObject("Drop"), nullptr);
    drop.setActive(true);
    // Five seconds catch both ways of going on: a resumed run would have had two seconds left, and
    // a new one would be shrinking after its delay of four.
    h->frames(300);
    ASSERT_NE(h->tryObject("Drop"), nullptr);
    EXPECT_FLOAT_EQ(drop.transform().localScale().x, half);
}

// ---- destroying volumes --------------------------------------------------------

struct VolumeCase {
    // The behaviour type to put on the volume; the other two fields describe the object that falls
    // in.
    const char* behaviour;
    const char* name;
    const char* tag;
};

class DestroyingVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(DestroyingVolume, DestroysWhateverFallsIn) {
    const VolumeCase& c = GetParam();
    auto h = Harness::json(objects(std::string(R"(
        {"name": "Floor", "position": [0, -3, 0],
         "components": [{"type": "box_collider", "size": [10, 1, 10], "trigger": true}],
         "behaviours": [{"type": ")") + c.behaviour + R"("}]},
        {"name": ")" + c.name + R"(", "tag": ")" + c.tag + R"(", "position": [0, 0, 0],
         "components": [{"type": "box_collider", "size": [0.5, 0.5, 0.5]}, {"type": "rigid_body"}]},
        {"name": "Shelf", "position": [3, 0, 0], "components": [{"type": "box_collider"}]})"));
    // The volume's top is at -2.5 and the box's underside starts at -0.25, a drop of 2.25 that
    // takes about 0.68 s. After 30 frames, 0.5 s, the box is still above it; after 90 it is long
    // inside.
    h->frames(30);
    ASSERT_NE(h->tryObject(c.name), nullptr) << "still falling";
    h->frames(60);
    EXPECT_EQ(h->tryObject(c.name), nullptr);
    ASSERT_EQ(h->count("destroy"), 1u);
    EXPECT_EQ(h->events("destroy")[0]["object"], c.name);
    EXPECT_NE(h->tryObject("Floor"), nullptr);
    // The shelf lies outside the volume and has no body, so it stays: the volume takes what
    // touches it, not whatever has a collider.
    EXPECT_NE(h->tryObject("Shelf"), nullptr);
}

// Each behaviour meets two objects with unlike names and tags, to show that neither is used to
// choose what goes.
INSTANTIATE_TEST_SUITE_P(
    AnyNameOrTag, DestroyingVolume,
    testing::Values(VolumeCase{"delObj", "pipe", "pipe"}, VolumeCase{"delObj", "Ground", "Untagged"},
                    VolumeCase{"destroyObj", "soap piece", "hitsoap"}, VolumeCase{"destroyObj", "key", "Player"},
                    VolumeCase{"destroySoap", "soap", "soap"}, VolumeCase{"destroySoap", "Ball(Clone)", "ball"}),
    [](const testing::TestParamInfo<VolumeCase>& i) {
        // Built from the tag and not from the object's name, because a test name can't hold the
        // space of "soap piece" or the brackets of "Ball(Clone)". The pairs of behaviour and tag
        // must therefore differ.
        std::string s = std::string(i.param.behaviour) + "_" + i.param.tag;
        return s;
    });

TEST(DestroyingVolume, APartOfABodyGoesAloneWhenItEnters) {
    // A body with its collider on a child: the part that touched the volume is what goes.
    auto h = Harness::json(objects(R"(
        {"name": "Bin", "position": [0, -3, 0],
         "components": [{"type": "box_collider", "size": [10, 1, 10], "trigger": true}],
         "behaviours": [{"type": "delObj"}]},
        {"name": "Cart", "components": [{"type": "rigid_body"}], "children": [
            {"name": "Wheel", "position": [0, -0.5, 0],
             "components": [{"type": "sphere_collider", "radius": 0.2}]}]})"));
    // The wheel's underside starts at -0.7 and the bin's top is at -2.5, so it enters after about
    // 0.6 s. The rest of the 1.5 s would show the cart going too, if it did.
    h->frames(90);
    EXPECT_EQ(h->tryObject("Cart/Wheel"), nullptr);
    EXPECT_NE(h->tryObject("Cart"), nullptr);
}

// ---- delayed self-destruction --------------------------------------------------

TEST(DestPrev, GoesTwoPointOneSecondsAfterItIsFirstEnabled) {
    auto h = Harness::json(objects(R"({"name": "Prev", "behaviours": [{"type": "destPrev", "enabled": false}]})"));
    // Five seconds are more than twice the delay, so a clock running while disabled would already
    // have destroyed it.
    h->frames(300);  // placed disabled: nothing happens
    ASSERT_NE(h->tryObject("Prev"), nullptr);
    h->object("Prev").get<game::destPrev>()->setEnabled(true);
    // Read before the next frame, so the measured delay also includes the frame in which the start
    // hook runs.
    const double enabledAt = h->engine().time();
    h->frames(1);  // its start hook
    while (h->tryObject("Prev") && h->engine().time() < enabledAt + 3) h->frames(1);
    // The wait above gives up after 3 s, so an object that never goes fails here and doesn't hang
    // the test.
    ASSERT_EQ(h->count("destroy"), 1u);
    const double goneAt = h->events("destroy")[0]["t"].get<double>();
    // One and a half frames of slack: the destruction falls on a frame, not on the exact moment,
    // and the clock starts with the hook.
    EXPECT_NEAR(goneAt - enabledAt, 2.1, 1.5 / 60);
}

// ---- scrubber ------------------------------------------------------------------

TEST(DragObj, FollowsThePointerAndScrubsWhileHeld) {
    auto h = Harness::json(objects(R"(
        {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
            {"name": "Sponge", "components": [{"type": "rect", "size": [160, 120]}, {"type": "image"},
                                              {"type": "sound", "clip": "scrub_loop", "loop": true}],
             "behaviours": [{"type": "dragObj", "cleanS": "@Canvas/Sponge"}]}]})"));
    // Nothing may sound before the first press.
    h->frames(3);
    EXPECT_EQ(h->count("sound.play"), 0u);
    h->mouseDown(Vec2(300, 500));
    h->frames(1);
    // Taken right after the frame that saw the press, to compare with the frame number stored in
    // the play event.
    const auto frameOfPress = h->engine().frameCount();
    Object& sponge = h->object("Canvas/Sponge");
    expectNear(sponge.transform().position(), {300, 500, 0});
    ASSERT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->events("sound.play")[0]["frame"], frameOfPress) << "the first held frame";
    // Ten moves of (20, -10) lead from (300, 500) to (500, 400).
    for (int i = 1; i <= 10; ++i) {
        h->mouseMove(Vec2(300 + 20 * i, 500 - 10 * i));
        h->frames(1);
    }
    h->frames(5);  // held still: the position is still assigned each frame, so it keeps scrubbing
    expectNear(sponge.transform().position(), {500, 400, 0});
    EXPECT_TRUE(sponge.get<Sound>()->isPlaying());
    // One play for the whole hold: starting the loop anew each frame would be heard as a stutter
    // and counted here.
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->count("sound.stop"), 0u);
    h->mouseUp();
    h->frames(1);
    ASSERT_EQ(h->count("sound.stop"), 1u);
    // The stop belongs to the very frame that sees the release, with no frame of delay.
    EXPECT_EQ(h->events("sound.stop")[0]["frame"], h->engine().frameCount());
    EXPECT_FALSE(sponge.get<Sound>()->isPlaying());
    h->mouseMove(Vec2(50, 50));
    h->frames(3);
    expectNear(sponge.transform().position(), {500, 400, 0});  // stays where it was let go
}

}  // namespace
