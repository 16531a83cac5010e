// Buttons: a release on the button that was pressed calls its binding; the
// press still reaches the toys; traces click through the same input.
#include "engine/ui/ui_button.hpp"

#include "engine/core/error.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::UIRect;
using fb::Vec2;

// Home sits 200 units right of centre; Cover lies over Covered.
const char* kButtons = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Home", "position": [200, 0, 0],
     "components": [{"type": "rect", "size": [200, 100]}, {"type": "image", "sprite": "rounded"},
                    {"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "go", "arg": "menu"}}],
     "children": [{"name": "Label", "components": [{"type": "rect", "size": [180, 80]}, {"type": "text", "text": "Home"}]}]},
    {"name": "Pick", "position": [-300, 0, 0],
     "components": [{"type": "rect", "size": [100, 100]}, {"type": "image"},
                    {"type": "button", "onClick": [{"target": "@Probe", "behaviour": "uiProbe", "method": "pick", "arg": 3},
                                                   {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}]}]},
    {"name": "Hidden", "active": false, "position": [0, 400, 0],
     "components": [{"type": "rect"}, {"type": "image"},
                    {"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}}]},
    {"name": "Off", "position": [0, -400, 0],
     "components": [{"type": "rect"}, {"type": "image"},
                    {"type": "button", "interactable": false, "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}}]},
    {"name": "Covered", "position": [0, 700, 0],
     "components": [{"type": "rect"}, {"type": "image"},
                    {"type": "button", "onClick": {"target": "@Probe", "behaviour": "uiProbe", "method": "ping"}}]},
    {"name": "Cover", "position": [0, 700, 0], "components": [{"type": "rect", "size": [300, 300]}, {"type": "image"}]}
  ]}
]})";

// Loads the button scene afresh for each test, so the probe's log starts empty. Paths given to
// button() must name an object that carries a UIButton, since the pointer is dereferenced at once.
class ButtonTest : public UITest {
protected:
    void SetUp() override { load(kButtons); }
    Vec2 centre(const std::string& path) { return UIRect::of(object(path)).screenCentre(); }
    fb::UIButton& button(const std::string& path) { return *object(path).get<fb::UIButton>(); }
};

TEST_F(ButtonTest, ATapOnTheButtonCallsItsBindingWithItsArgument) {
    tap(centre("Canvas/Home"));
    ASSERT_EQ(probe().calls, std::vector<std::string>{"go menu"});
    // The call comes in the frame of the release, from the UI's slot of that frame.
    EXPECT_EQ(probe().frames[0], engine().frameCount());
}

// Pick lists "pick" with 3 and then "ping"; one click runs both, in the order of the list.
TEST_F(ButtonTest, BindingsRunInTheirOrder) {
    tap(centre("Canvas/Pick"));
    EXPECT_EQ(probe().calls, (std::vector<std::string>{"pick 3", "ping"}));
}

// The label is 180×80, so it reaches 90 and 40 units from the shared centre. An offset of (60, 30)
// is therefore on the label as well as on the button.
TEST_F(ButtonTest, ATapOnTheLabelCountsAsOnTheButton) {
    // The label lets the pointer through to the button's own image.
    tap(centre("Canvas/Home") + Vec2(60, 30));
    EXPECT_EQ(probe().calls.size(), 1u);
}

TEST_F(ButtonTest, ATapBesideTheButtonDoesNothing) {
    // 200×100 centred at (740, 960): just outside its right edge.
    tap({841, 960});
    // Half the height of 100 puts this edge at 960 + 50 = 1010, so 1011 misses by one pixel.
    tap({740, 1011});
    EXPECT_TRUE(probe().calls.empty());
}

// With two points, tap presses at the first and releases at the second. The press began on the
// button, but the release decides whether it counts as a click.
TEST_F(ButtonTest, PressInsideReleaseOutsideDoesNotFire) {
    tap(centre("Canvas/Home"), {100, 100});
    EXPECT_TRUE(probe().calls.empty());
}

// The reverse order: a button does not adopt a press that began elsewhere, even when the finger is
// lifted on it.
TEST_F(ButtonTest, PressOutsideReleaseInsideDoesNotFire) {
    tap({100, 100}, centre("Canvas/Home"));
    EXPECT_TRUE(probe().calls.empty());
}

// Leaving the button drops only its pressed look, not its claim on the press. A frame runs after
// each move so that the UI sees the finger away before it returns; the two looksPressed checks
// show both states.
TEST_F(ButtonTest, SlidingOffAndBackBeforeReleaseStillFires) {
    const Vec2 c = centre("Canvas/Home");
    engine().input().fingerDown(0, c);
    frame();
    engine().input().fingerMove(0, {100, 100});
    frame();
    EXPECT_FALSE(button("Canvas/Home").looksPressed());
    engine().input().fingerMove(0, c);
    frame();
    EXPECT_TRUE(button("Canvas/Home").looksPressed());
    engine().input().fingerUp(0);
    frame();
    EXPECT_EQ(probe().calls.size(), 1u);
    EXPECT_FALSE(button("Canvas/Home").looksPressed());
}

// Each tap fails for its own reason: Hidden is inactive, Off is not interactable, and Covered lies
// under Cover, a later sibling at the same place whose image takes the pointer although it has no
// button.
TEST_F(ButtonTest, InactiveNonInteractableAndCoveredButtonsDoNothing) {
    tap(centre("Canvas/Hidden"));
    tap(centre("Canvas/Off"));
    tap(centre("Canvas/Covered"));
    EXPECT_TRUE(probe().calls.empty());
}

TEST_F(ButtonTest, AButtonHiddenWhileHeldDoesNotFire) {
    engine().input().fingerDown(0, centre("Canvas/Home"));
    frame();
    object("Canvas/Home").setActive(false);
    frame();
    // The button is active again and under the finger when the release comes, so the click can be
    // missing only because hiding it ended the press. The frame run while it was hidden is what
    // lets the UI notice.
    object("Canvas/Home").setActive(true);
    engine().input().fingerUp(0);
    frame();
    EXPECT_TRUE(probe().calls.empty());
}

// One tap must be both a press that the probe sees as ordinary input and a click on the button.
TEST_F(ButtonTest, TheUIDoesNotSwallowThePress) {
    tap(centre("Canvas/Home"));
    EXPECT_EQ(probe().pressesSeen, 1);
    EXPECT_EQ(probe().calls.size(), 1u);
}

// Two calls mean one click here, since Pick has two bindings.
TEST_F(ButtonTest, MouseAloneWorksTheButtonToo) {
    engine().input().mouseDown(centre("Canvas/Pick"));
    frame();
    engine().input().mouseUp();
    frame();
    EXPECT_EQ(probe().calls.size(), 2u);
}

TEST_F(ButtonTest, APressedButtonLooksPressedAndSmaller) {
    // The rect is copied, so building a later draw list cannot change the value compared against.
    const auto before = ui().drawList().items.front().rect;  // Home's image comes first
    engine().input().fingerDown(0, centre("Canvas/Home"));
    frame();
    const auto& items = ui().drawList().items;
    const auto pressed = items.front();
    // Home is 200 wide, so it must shrink to 188. The unchanged centre shows that it scales about
    // its middle and not from a corner.
    EXPECT_NEAR(pressed.rect.w, before.w * 0.94f, 1e-3f);
    EXPECT_NEAR(pressed.rect.centre().x, before.centre().x, 1e-3f);
    EXPECT_LT(pressed.color.r, 1.0f);
    engine().input().fingerUp(0);
    frame();
}

// ---- the trace's click ------------------------------------------------------

TEST_F(ButtonTest, TraceClickPressesThisFrameAndReleasesTheNext) {
    fb::TracePlayer trace(fb::parseInputTrace(R"({"events": [{"frame": 0, "click": "Canvas/Home"}]})", "t.json"));
    // The trace is fed once, before the first frame. The release in the second frame follows
    // without another feed.
    trace.feed(engine(), 0, 0);
    frame();
    EXPECT_TRUE(probe().calls.empty());
    EXPECT_EQ(probe().pressesSeen, 1);  // a real press, seen by the toys
    EXPECT_TRUE(engine().input().getMouseButton(0));
    frame();
    EXPECT_EQ(probe().calls, std::vector<std::string>{"go menu"});
    EXPECT_FALSE(engine().input().getMouseButton(0));
}

// A refused click returns false and must not inject a press either. Two frames are run because an
// accepted click needs two, one to press and one to release.
TEST_F(ButtonTest, TraceClickOnAnInactiveOrOffButtonDoesNothing) {
    for (const char* path : {"Canvas/Hidden", "Canvas/Off"}) {
        EXPECT_FALSE(ui().click(button(path)));
        frame(2);
        EXPECT_EQ(probe().pressesSeen, 0) << path;
    }
    EXPECT_TRUE(probe().calls.empty());
}

// Covers both ways of having no working canvas: an object created outside any canvas, and a normal
// button whose canvas is then disabled.
TEST_F(ButtonTest, AButtonOutsideEveryCanvasCannotBeClicked) {
    fb::Object* loose = engine().scene()->create("Loose");
    auto* b = loose->add<fb::UIButton>();
    EXPECT_FALSE(ui().click(*b));
    object("Canvas").get<fb::UICanvas>()->setEnabled(false);
    EXPECT_FALSE(ui().click(button("Canvas/Home")));
    frame(2);
    EXPECT_EQ(probe().pressesSeen, 0);
}

TEST_F(ButtonTest, TraceClickOnSomethingThatIsNoButtonIsATraceError) {
    // Cover exists but has no button, and Nothing names no object; both must fail in the same way.
    for (const char* path : {"Canvas/Cover", "Canvas/Nothing"}) {
        fb::TracePlayer trace(fb::parseInputTrace(
            std::string(R"({"events": [{"frame": 0, "click": ")") + path + "\"}]}", "t.json"));
        try {
            // Parsing happens before the try block, so the expected error has to come from feed,
            // where the path is looked up in the scene. It points at the event, not at its "click"
            // key.
            trace.feed(engine(), 0, 0);
            FAIL() << path;
        } catch (const fb::LoadError& e) {
            EXPECT_EQ(e.file(), "t.json");
            EXPECT_EQ(e.jsonPath(), "/events/0");
        }
    }
}

}  // namespace
}  // namespace fb::test
