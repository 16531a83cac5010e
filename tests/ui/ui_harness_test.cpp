// The shared harness acts on the UI the way traces do: click, slider, dial.
#include "engine/ui/ui_dial.hpp"
#include "engine/ui/ui_slider.hpp"
#include "tests/support/harness.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

// The slider and the dial both call level, so their values land in one list in the order of the
// calls. The button passes its fixed argument, which the probe notes as "pick 7".
const char* kPanel = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Go", "components": [{"type": "rect", "size": [300, 120]}, {"type": "image"},
       {"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "pick", "arg": 7}}]},
    {"name": "Level", "components": [{"type": "rect", "anchoredPosition": [0, -400], "size": [600, 60]}, {"type": "image"},
       {"type": "slider", "maxValue": 100, "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "level"}}]},
    {"name": "Knob", "components": [{"type": "rect", "anchoredPosition": [0, 400], "size": [300, 300]}, {"type": "image", "sprite": "circle"},
       {"type": "dial", "maxAngle": 90, "snap": 15, "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "level"}}]}]}]})";

TEST(UIHarnessTest, ClickSliderAndDialGoThroughTheUI) {
    auto h = fb::test::Harness::json(kPanel, {.width = 1920, .height = 1080});
    h->frames();
    h->click("Go");
    h->frames();
    uiProbe& probe = h->component<uiProbe>("Probe");
    EXPECT_TRUE(probe.calls.empty());  // pressed now, released next frame
    h->frames();
    // Checked before the slider and the dial move, because level adds its own entry to calls.
    EXPECT_EQ(probe.calls, std::vector<std::string>{"pick 7"});
    h->slider("Canvas/Level", 42);
    // With a snap of 15, 87 is 5.8 steps and settles on the sixth, 90, which is also maxAngle. The
    // binding hears both the raw and the settled angle.
    h->dial("Knob", 87);
    h->frames();
    EXPECT_EQ(h->component<fb::UISlider>("Canvas/Level").value(), 42);
    EXPECT_EQ(h->component<fb::UIDial>("Knob").angle(), 90.0f);
    EXPECT_EQ(probe.values, (std::vector<float>{42, 87, 90}));  // the dial turned, then settled
    int found = 0;
    const nlohmann::json dump = h->dump();
    // The dump is const, so indexing it by an absent key is not allowed. Testing the path first
    // keeps "slider" from being looked up on objects that have none.
    for (auto& o : dump["objects"])
        if (o["path"] == "Canvas/Level" && o["slider"]["value"] == 42) ++found;
    EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace fb::test
