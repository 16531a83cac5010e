// Sliders: every change of the value reaches the binding, whether the finger,
// the code or a trace made it; the handle and the fill show the value.
#include "engine/ui/ui_slider.hpp"

#include "engine/io/input_trace.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::UIRect;
using fb::Vec2;

// S1 shows its value through a handle and a fill, S2 takes whole numbers, S3 runs upwards and S4
// is switched off. S3 and S4 give no range and so run from 0 to 1. The fill starts with no width,
// anchored to the left edge of S1, and lets the pointer through to the slider.
const char* kSliders = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "S1", "components": [{"type": "rect", "size": [600, 60]}, {"type": "image"},
       {"type": "slider", "minValue": 0, "maxValue": 100, "handle": "@Canvas/S1/Handle", "fill": "@Canvas/S1/Fill",
        "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "level"}}],
     "children": [
       {"name": "Fill", "components": [{"type": "rect", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [0, 0]},
                                      {"type": "image", "raycastTarget": false}]},
       {"name": "Handle", "components": [{"type": "rect", "size": [60, 80]}, {"type": "image", "sprite": "circle"}]}]},
    {"name": "S2", "position": [0, 300, 0], "components": [{"type": "rect", "size": [600, 60]}, {"type": "image"},
       {"type": "slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true,
        "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "notch"}}]},
    {"name": "S3", "position": [400, -400, 0], "components": [{"type": "rect", "size": [60, 600]}, {"type": "image"},
       {"type": "slider", "direction": "bottomToTop",
        "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}}]},
    {"name": "S4", "position": [0, -300, 0], "components": [{"type": "rect", "size": [600, 60]}, {"type": "image"},
       {"type": "slider", "interactable": false,
        "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "level"}}]}
  ]}
]})";

class SliderTest : public UITest {
protected:
    void SetUp() override { load(kSliders); }
    fb::UISlider& slider(const std::string& path) { return *object(path).get<fb::UISlider>(); }
    // Plays a trace of one slider event and runs the frame that follows it. The player is new on
    // each call, so frame 0 can be used again and a test may call this repeatedly.
    void trace(const std::string& path, double value) {
        fb::TracePlayer t(fb::parseInputTrace(R"({"events": [{"frame": 0, "slider": ")" + path +
                                                  R"(", "value": )" + std::to_string(value) + "}]}",
                                              "t.json"));
        t.feed(engine(), 0, 0);
        frame();
    }
};

TEST_F(SliderTest, TraceSetsTheValueAndCallsTheBindingOnEachChange) {
    trace("Canvas/S1", 60);
    EXPECT_EQ(slider("Canvas/S1").value(), 60);
    EXPECT_EQ(probe().values, std::vector<float>{60});
    trace("Canvas/S1", 60);  // no change, no call
    trace("Canvas/S1", 250);  // kept within the range
    // Calls the binding at once: no frame runs before the check below. The list there holds 60,
    // then 250 cut to 100, then 30, with nothing for the repeated 60.
    slider("Canvas/S1").setValue(30);  // code counts as a change too
    EXPECT_EQ(probe().values, (std::vector<float>{60, 100, 30}));
    // Moves the slider without a call, so the count stays at three.
    slider("Canvas/S1").setValueWithoutNotify(10);
    EXPECT_EQ(probe().values.size(), 3u);
}

TEST_F(SliderTest, DraggingCallsTheBindingForEveryNewValue) {
    // S1 spans x 240..840 at y 960.
    engine().input().fingerDown(0, {240 + 150, 960});
    frame();
    // S1 has 6 pixels to a unit, so the press at 390 already gave 25 and the first move changes
    // nothing. 540 gives 50 and 840 gives 100; 1000 lies past the end, stays at 100 and makes no
    // call. Five positions thus leave three values.
    for (float x : {390.0f, 540.0f, 840.0f, 1000.0f}) {
        engine().input().fingerMove(0, {x, 700});  // off the slider: the drag still belongs to it
        frame();
    }
    engine().input().fingerUp(0);
    frame();
    EXPECT_EQ(probe().values, (std::vector<float>{25, 50, 100}));
}

TEST_F(SliderTest, HandleAndFillShowTheValue) {
    slider("Canvas/S1").setValue(25);
    frame();
    // A quarter of the 600 pixel track is 150, so the handle is centred that far from the left
    // edge at 240 and the fill is just as wide.
    EXPECT_NEAR(UIRect::of(object("Canvas/S1/Handle")).screenCentre().x, 240 + 150, 1e-3f);
    const fb::PixelRect fill = UIRect::of(object("Canvas/S1/Fill")).screenRect();
    EXPECT_NEAR(fill.x, 240, 1e-3f);
    EXPECT_NEAR(fill.w, 150, 1e-3f);
}

TEST_F(SliderTest, WholeNumbersRoundAndPassAnInt) {
    trace("Canvas/S2", 3.4);
    EXPECT_EQ(slider("Canvas/S2").value(), 3);
    trace("Canvas/S2", 2.6);  // rounds to 3 again: no change
    trace("Canvas/S2", 7.5);
    // 7.5 rounds up to 8. Three traces leave two notes, because 3.4 and 2.6 both round to 3.
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"notch 3", "notch 8"}));
}

TEST_F(SliderTest, AVerticalSliderReadsUpwardsAndMayCallAMethodWithoutArgument) {
    // S3: x 910..970, y 260..860.
    tap({940, 260 + 450});
    // The tap lands 450 pixels above the lower end of a track 600 high, hence 0.75. Pressing and
    // lifting at the same point changes the value once, so there is a single "ping".
    EXPECT_NEAR(slider("Canvas/S3").value(), 0.75f, 1e-4f);
    EXPECT_EQ(probe().calls, std::vector<std::string>{"ping"});
}

// Both the trace and the tap at the slider's centre would give 0.5, so a value still at 0 shows
// that neither got through.
TEST_F(SliderTest, ANonInteractableSliderIgnoresTracesAndFingers) {
    trace("Canvas/S4", 0.5);
    tap({540, 660});
    EXPECT_EQ(slider("Canvas/S4").value(), 0);
    EXPECT_TRUE(probe().values.empty());
}

}  // namespace
}  // namespace fb::test
