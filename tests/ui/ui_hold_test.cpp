// Hold controls: a button's onPress when a press begins on it and onRelease
// when that press ends, however it ends; traces hold a button down with
// "press" and let go with "release".
#include "engine/core/error.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::UIRect;
using fb::Vec2;

// The three bindings leave different notes, so calls shows the order: "pick 1" for the press,
// "pick 2" for the release, "ping" for the click. The button covers x 440 to 640 and y 860 to
// 1060.
const char* kHold = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Fire", "components": [{"type": "rect", "size": [200, 200]}, {"type": "image"},
      {"type": "button", "onPress": {"target": "@Probe", "behaviour": "uiProbe", "method": "pick", "arg": 1},
                         "onRelease": {"target": "@Probe", "behaviour": "uiProbe", "method": "pick", "arg": 2},
                         "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}}]}]}]})";

class HoldTest : public UITest {
protected:
    // Loading also runs a frame, so the button has its place on the screen before a test asks for
    // its centre.
    void SetUp() override { load(kHold); }
    Vec2 centre() { return UIRect::of(object("Canvas/Fire")).screenCentre(); }
    using Calls = std::vector<std::string>;
};

TEST_F(HoldTest, PressCallsAtOnceAndReleaseWhenTheFingerLifts) {
    engine().input().fingerDown(0, centre());
    frame();
    EXPECT_EQ(probe().calls, Calls{"pick 1"});
    frame(10);
    EXPECT_EQ(probe().calls, Calls{"pick 1"}) << "nothing more while held";
    engine().input().fingerUp(0);
    frame();
    // The release is reported before the click, both in the frame that sees the finger lifted.
    EXPECT_EQ(probe().calls, (Calls{"pick 1", "pick 2", "ping"}));
}

TEST_F(HoldTest, ReleasedOffTheButtonStillLetsGoButDoesNotClick) {
    // The point (50, 50) is well outside the button, so the press ends there without a "ping".
    tap(centre(), {50, 50});
    EXPECT_EQ(probe().calls, (Calls{"pick 1", "pick 2"}));
}

TEST_F(HoldTest, AButtonSwitchedOffWhileHeldLetsGoOnce) {
    engine().input().fingerDown(0, centre());
    frame();
    // Ends the press while the finger is still down: "pick 2" comes in the next frame, and no
    // click follows. Lifting the finger afterwards must not report a second release.
    object("Canvas/Fire").get<fb::UIButton>()->interactable = false;
    frame();
    EXPECT_EQ(probe().calls, (Calls{"pick 1", "pick 2"}));
    engine().input().fingerUp(0);
    frame(2);
    EXPECT_EQ(probe().calls, (Calls{"pick 1", "pick 2"}));
}

TEST_F(HoldTest, ATraceHoldsTheButtonFromPressToRelease) {
    fb::TracePlayer trace(fb::parseInputTrace(
        R"({"events": [{"frame": 0, "press": "Canvas/Fire"}, {"frame": 20, "release": "Canvas/Fire"}]})", "t.json"));
    // The trace is fed before the frame runs, so an event acts in the frame it names. Frame 19 is
    // the last one before the release, and the loop goes one frame past it.
    for (std::uint64_t f = 0; f <= 21; ++f) {
        trace.feed(engine(), f, 0);
        frame();
        if (f == 19) {
            EXPECT_EQ(probe().calls, Calls{"pick 1"});
            EXPECT_TRUE(engine().input().getMouseButton(0));
        }
    }
    EXPECT_EQ(probe().calls, (Calls{"pick 1", "pick 2", "ping"}));
    EXPECT_FALSE(engine().input().getMouseButton(0));
}

TEST_F(HoldTest, MalformedHoldEventsAreRefusedAndAStrayReleaseDoesNothing) {
    EXPECT_THROW(fb::parseInputTrace(R"({"events": [{"frame": 0, "press": 3}]})", "t.json"), fb::LoadError);
    // Nothing is held at this point, so release reports false instead of throwing.
    EXPECT_FALSE(ui().release(*object("Canvas/Fire").get<fb::UIButton>()));
    // One event may carry only one action, so press and release need an event each.
    EXPECT_THROW(fb::parseInputTrace(R"({"events": [{"frame": 0, "press": "A", "release": "A"}]})", "t.json"),
                 fb::LoadError);
}

}  // namespace
}  // namespace fb::test
