// A button that acts while held: its press and its release call their own
// bindings, the release wherever the pointer ends up or when the button goes.
#include <gtest/gtest.h>

#include "engine/ui/ui_rect.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using fb::test::Harness;

namespace {

// Logs each call by name in the order it comes. The tests compare the whole log, so a repeated,
// missing or misplaced call fails them.
class HoldProbe : public Behaviour {
    FB_BEHAVIOUR(HoldProbe)
public:
    std::vector<std::string> calls;
    void down() { calls.push_back("down"); }
    void up() { calls.push_back("up"); }
    void click() { calls.push_back("click"); }
};
// The strings given here are the names that "method" in the scene text is matched against, so
// renaming one means changing kHold too.
FB_DESCRIBE(HoldProbe) { d.method("down", &HoldProbe::down).method("up", &HoldProbe::up).method("click", &HoldProbe::click); }

const char* kHold = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "HoldProbe"}]},
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Hold", "components": [{"type": "rect", "size": [200, 200]}, {"type": "image", "sprite": "rounded"},
      {"type": "button",
       "onPress": {"target": "@Probe", "behaviour": "HoldProbe", "method": "down"},
       "onRelease": {"target": "@Probe", "behaviour": "HoldProbe", "method": "up"},
       "onClick": {"target": "@Probe", "behaviour": "HoldProbe", "method": "click"}}]}
  ]}
]})";

// Returns a reference into the live probe, valid only while the harness and its scene exist.
std::vector<std::string>& calls(Harness& h) { return h.object("Probe").get<HoldProbe>()->calls; }
Vec2 centre(Harness& h) { return UIRect::of(h.object("Canvas/Hold")).screenCentre(); }

}  // namespace

// Ten held frames must log a single "down". On lifting, "up" has to come before "click".
TEST(ButtonHold, PressAndReleaseCallTheirBindingsAndAClickStillFollows) {
    auto h = Harness::json(kHold);
    h->frames(1);
    h->fingerDown(0, centre(*h));
    h->frames(10);
    EXPECT_EQ(calls(*h), std::vector<std::string>{"down"}) << "held: pressed once, not every frame";
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(calls(*h), (std::vector<std::string>{"down", "up", "click"}));
}

TEST(ButtonHold, AReleaseOffTheButtonStillEndsThePressButClicksNothing) {
    auto h = Harness::json(kHold);
    h->frames(1);
    h->fingerDown(0, centre(*h));
    h->frames(1);
    // The point is by the screen's corner, well off the 200-unit button in the middle. The release
    // there still logs "up", because it belongs to the button where the press began.
    h->fingerMove(0, Vec2(5, 5));
    h->frames(1);
    h->fingerUp(0);
    h->frames(1);
    EXPECT_EQ(calls(*h), (std::vector<std::string>{"down", "up"}));
}

TEST(ButtonHold, AButtonThatGoesWhileHeldEndsItsPress) {
    auto h = Harness::json(kHold);
    h->frames(1);
    h->fingerDown(0, centre(*h));
    h->frames(1);
    // The finger is never lifted in this test, so the "up" can come only from the button being
    // switched off.
    h->object("Canvas/Hold").setActive(false);
    // A second frame would also expose an "up" sent again while the finger stays down.
    h->frames(2);
    EXPECT_EQ(calls(*h), (std::vector<std::string>{"down", "up"}));
}
