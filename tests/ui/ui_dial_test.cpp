// Dials: a drag round the centre turns the angle, letting go settles it on
// the snap step (exactly), and a disabled dial ignores everything.
#include "engine/ui/ui_dial.hpp"

#include <cmath>

#include "engine/io/input_trace.hpp"
#include "engine/ui/ui_rect.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::Vec2;

const char* kDials = R"({"objects": [
  {"name": "Probe", "behaviours": [{"type": "uiProbe"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, 10], "components": [{"type": "camera"}]},
  {"name": "Key", "position": [0, 4, 0],
   "components": [{"type": "dial", "minAngle": 0, "maxAngle": 90, "snap": 15, "axis": [0, 0, 1], "grabRadius": 300}]},
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Knob", "components": [{"type": "rect", "size": [400, 400]}, {"type": "image", "sprite": "circle"},
       {"type": "dial", "minAngle": 0, "maxAngle": 90, "snap": 15,
        "onValueChanged": {"target": "@Probe", "behaviour": "uiProbe", "method": "level"}}]},
    {"name": "Free", "position": [0, -600, 0], "components": [{"type": "rect", "size": [200, 200]}, {"type": "image"},
       {"type": "dial"}]}
  ]}
]})";

class DialTest : public UITest {
protected:
    void SetUp() override { load(kDials); }
    fb::UIDial& dial(const std::string& path) { return *object(path).get<fb::UIDial>(); }

    // Drags the finger round `centre` from 3 o'clock clockwise by `degrees`, in small steps.
    void turn(Vec2 centre, float radius, float degrees, bool lift = true) {
        auto at = [&](float a) { return centre + radius * Vec2(std::cos(a * fb::kPi / 180), std::sin(a * fb::kPi / 180)); };
        engine().input().fingerDown(0, at(0));
        frame();
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            engine().input().fingerMove(0, at(-degrees * float(i) / steps));
            frame();
        }
        if (lift) {
            engine().input().fingerUp(0);
            frame();
        }
    }
    void trace(const std::string& path, double angle) {
        fb::TracePlayer t(fb::parseInputTrace(R"({"events": [{"frame": 0, "dial": ")" + path + R"(", "angle": )" +
                                                  std::to_string(angle) + "}]}",
                                              "t.json"));
        t.feed(engine(), 0, 0);
        frame();
    }
};

TEST_F(DialTest, DraggingTurnsAndLettingGoSettlesExactlyOnTheStep) {
    turn({540, 960}, 150, 87, false);
    EXPECT_NEAR(dial("Canvas/Knob").angle(), 87, 1e-3f);
    EXPECT_TRUE(dial("Canvas/Knob").dragging());
    engine().input().fingerUp(0);
    frame();
    EXPECT_EQ(dial("Canvas/Knob").angle(), 90.0f);  // exact: the lock opens on 90 only
    EXPECT_EQ(probe().values.back(), 90.0f);
    // The knob's object shows the angle: a quarter turn clockwise.
    EXPECT_NEAR(object("Canvas/Knob").transform().localEulerAngles().z, 270, 1e-3f);
}

TEST_F(DialTest, TurningBackPastTheLimitStopsAtIt) {
    turn({540, 960}, 150, -40);
    EXPECT_EQ(dial("Canvas/Knob").angle(), 0.0f);
}

struct Settle {
    double asked;
    float settles;
    friend std::ostream& operator<<(std::ostream& os, const Settle& s) { return os << s.asked << " settles on " << s.settles; }
};
class DialSettleTest : public DialTest, public ::testing::WithParamInterface<Settle> {};

TEST_P(DialSettleTest, TraceTurnsAsADragWouldAndSnaps) {
    trace("Canvas/Knob", GetParam().asked);
    EXPECT_EQ(dial("Canvas/Knob").angle(), GetParam().settles);
}
INSTANTIATE_TEST_SUITE_P(Angles, DialSettleTest,
                         ::testing::Values(Settle{87, 90}, Settle{82, 75}, Settle{90, 90}, Settle{7.4, 0},
                                           Settle{7.6, 15}, Settle{140, 90}, Settle{-20, 0}));

TEST_F(DialTest, ADisabledDialIgnoresDragsAndTraces) {
    dial("Canvas/Knob").setEnabled(false);
    turn({540, 960}, 150, 87);
    trace("Canvas/Knob", 45);
    EXPECT_EQ(dial("Canvas/Knob").angle(), 0.0f);
    EXPECT_TRUE(probe().values.empty());
    // Enabled again (as the lock does when the key goes in), it turns.
    dial("Canvas/Knob").setEnabled(true);
    trace("Canvas/Knob", 45);
    EXPECT_EQ(dial("Canvas/Knob").angle(), 45.0f);
}

TEST_F(DialTest, SetAngleFromCodeStaysPut) {
    dial("Canvas/Knob").setAngle(37);
    frame();
    EXPECT_EQ(dial("Canvas/Knob").angle(), 37.0f);  // no snapping without a drag
}

TEST_F(DialTest, ADialWithoutLimitsReadsBackWithinAFullTurn) {
    trace("Canvas/Free", 370);
    EXPECT_NEAR(dial("Canvas/Free").angle(), 10, 1e-4f);
    trace("Canvas/Free", -30);
    EXPECT_NEAR(dial("Canvas/Free").angle(), 330, 1e-4f);
}

TEST_F(DialTest, ASceneDialIsGrabbedAroundWhereItsObjectAppears) {
    // The key sits above the screen's centre; the knob is not in the way there.
    const Vec2 c = dial("Key").screenCentre();
    ASSERT_GT(c.y, 960 + 200 + 100);
    turn(c, 120, 86);
    EXPECT_EQ(dial("Key").angle(), 90.0f);
    EXPECT_NEAR(object("Key").transform().localEulerAngles().z, 90, 1e-3f);
    EXPECT_EQ(dial("Canvas/Knob").angle(), 0.0f);
}

TEST_F(DialTest, ASceneDialIsNotGrabbedThroughTheUI) {
    // Move the knob over the key: a press there belongs to the knob.
    object("Canvas/Knob").transform().setPosition(fb::Vec3(dial("Key").screenCentre(), 0));
    dial("Canvas/Knob").setEnabled(false);
    frame();
    turn(dial("Key").screenCentre(), 120, 86);
    EXPECT_EQ(dial("Key").angle(), 0.0f);
}

TEST_F(DialTest, TraceOnSomethingThatIsNoDialIsATraceError) {
    fb::TracePlayer t(fb::parseInputTrace(R"({"events": [{"frame": 0, "dial": "Probe", "angle": 90}]})", "t.json"));
    EXPECT_THROW(t.feed(engine(), 0, 0), fb::LoadError);
}

}  // namespace
}  // namespace fb::test
