// A scrolling view on its own: what keeps its press, the sideways list, the
// scene data it refuses, and the trace's wheel.
#include "engine/ui/ui_scroll.hpp"

#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/ui/ui_slider.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// A 600×600 window in the middle of the canvas over a list 2000 long, a slider at its top.
std::string list(const std::string& scroll, const std::string& contentRect) {
    // The scroll text becomes the third component of List, after the rect and the mask, and the
    // refusal test relies on that index. Outside is a sibling of List, there to be named as
    // content that does not lie under it.
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}], "children": [
      {"name": "List", "components": [{"type": "rect", "size": [600, 600]}, {"type": "mask"}, )" + scroll + R"(],
       "children": [{"name": "Content", "components": [)" + contentRect + R"(], "children": [
         {"name": "S", "components": [{"type": "rect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                       "anchoredPosition": [0, -100], "size": [500, 60]},
                                      {"type": "image"}, {"type": "slider", "minValue": 0, "maxValue": 100}]}]}]},
      {"name": "Outside"}]}]})";
}
// Anchored across the top edge with no extra width, the content is as wide as the window and hangs
// 2000 down from its top.
const char* kDown = R"({"type": "rect", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 2000]})";
// The same turned on its side: as high as the window and reaching 2000 to the right from its left
// edge.
const char* kSideways = R"({"type": "rect", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [2000, 0]})";

// Moves in equal steps, one frame each, and the last step lands exactly on the target. The caller
// picks the step count, which matters because the first step of a list drag does not count towards
// the offset.
void drag(Harness& h, Vec2 from, Vec2 to, int steps) {
    h.fingerDown(0, from);
    h.frames(1);
    for (int s = 1; s <= steps; ++s) {
        h.fingerMove(0, from + (to - from) * (float(s) / float(steps)));
        h.frames(1);
    }
    // The finger rests before it lifts, so the release does not come straight out of a movement.
    h.frames(3);
    h.fingerUp(0);
    h.frames(1);
}

}  // namespace

TEST(UIScroll, ASliderInTheListKeepsItsPressWhenTheFingerWandersAlongTheAxis) {
    auto h = Harness::json(list(R"({"type": "scroll", "content": "@Canvas/List/Content"})", kDown));
    h->frames(1);
    // The slider's row: 1100 to 1160 px from the bottom, 290 to 790 across.
    drag(*h, {540, 1130}, {690, 1000}, 6);
    EXPECT_EQ(h->component<UIScroll>("Canvas/List").offset(), 0);
    // The finger ends at x 690, which is 400 of the slider's 500 pixels, so the value is about 80.
    // The 130 pixels it also moved down must not scroll the list.
    EXPECT_GT(h->component<UISlider>("Canvas/List/Content/S").value(), 70);
    // Below the slider the same drag moves the list.
    drag(*h, {540, 800}, {540, 1000}, 4);
    // Four steps of 50 pixels, of which the last three count.
    EXPECT_NEAR(h->component<UIScroll>("Canvas/List").offset(), 150, 0.5f) << "200 px less the first step";
}

TEST(UIScroll, ASidewaysListMovesLeftToShowWhatLiesRight) {
    auto h = Harness::json(list(R"({"type": "scroll", "content": "@Canvas/List/Content", "vertical": false})", kSideways));
    h->frames(1);
    // 2000 of content less the 600 of the window.
    EXPECT_FLOAT_EQ(h->component<UIScroll>("Canvas/List").maxOffset(), 1400);
    drag(*h, {700, 800}, {400, 800}, 6);
    // 300 pixels to the left in six steps of 50, with the first one not counted.
    EXPECT_NEAR(h->component<UIScroll>("Canvas/List").offset(), 250, 0.5f);
    // One notch adds 150 to the 250 already scrolled, and the frames that follow give the list
    // time to get there.
    h->wheel({540, 800}, -1);  // a plain wheel scrolls a sideways list too
    h->frames(40);
    EXPECT_NEAR(h->component<UIScroll>("Canvas/List").offset(), 400, 0.5f);
}

TEST(UIScroll, RefusesAListItCannotMove) {
    struct Case {
        const char* scroll;
        const char* fault;
    };
    // One fault to a case: no content, content outside the list, and then two numbers at the edge
    // of their range, 1 for the rate and 0 for the spring time.
    for (const Case& c : {Case{R"({"type": "scroll"})", "content must name"},
                          Case{R"({"type": "scroll", "content": "@Canvas/Outside"})", "must lie under"},
                          Case{R"({"type": "scroll", "content": "@Canvas/List/Content", "decelerationRate": 1})",
                               "decelerationRate"},
                          Case{R"({"type": "scroll", "content": "@Canvas/List/Content", "springTime": 0})",
                               "springTime"}}) {
        try {
            // Building the scene has to throw, so the next line is reached only when bad data was
            // accepted.
            Harness::json(list(c.scroll, kDown));
            ADD_FAILURE() << "accepted " << c.scroll;
        } catch (const LoadError& e) {
            // The path names the scroll component itself: the canvas, its first child List, then
            // index 2.
            EXPECT_EQ(e.jsonPath(), "/objects/0/children/0/components/2") << e.what();
            EXPECT_NE(e.fault().find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(UIScroll, TraceWheelEventsAreReadWithTheirPointAndChecked) {
    const InputTrace t = parseInputTrace(R"({"events": [{"frame": 3, "wheel": -2.5, "x": 10, "y": 20},
                                                        {"frame": 4, "wheel": 1}]})",
                                         "t.json");
    // An ASSERT, because the lines below index both events.
    ASSERT_EQ(t.events.size(), 2u);
    EXPECT_EQ(t.events[0].kind, TraceEvent::Kind::Wheel);
    EXPECT_EQ(t.events[0].value, -2.5);
    EXPECT_EQ(*t.events[0].point, Vec2(10, 20));
    EXPECT_FALSE(t.events[1].point.has_value()) << "without a point the wheel turns where the pointer is";
    try {
        parseInputTrace(R"({"events": [{"frame": 3, "wheel": "down"}]})", "t.json");
        ADD_FAILURE() << "a wheel of words was accepted";
    } catch (const LoadError& e) {
        // The path leads to the field at fault, not just to its event.
        EXPECT_EQ(e.jsonPath(), "/events/0/wheel");
    }
}
