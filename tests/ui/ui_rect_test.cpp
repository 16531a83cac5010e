// Layout: anchors, pivots and canvas scaling put UI where it belongs on any
// screen, and a UI object's world position is its place on the screen in pixels.
#include "engine/ui/ui_rect.hpp"

#include "engine/io/scene_builder.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::PixelRect;
using fb::UIRect;
using fb::Vec2;
using fb::Vec3;

const char* kLayout = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Corner", "position": [-40, -40, 0],
     "components": [{"type": "rect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [200, 120]},
                    {"type": "image"}]},
    {"name": "Spot", "components": [{"type": "rect", "anchorMin": [0.25, 0.75], "anchorMax": [0.25, 0.75], "size": [100, 100]}]},
    {"name": "Bar", "position": [0, 60, 0],
     "components": [{"type": "rect", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "size": [-40, 120]}]},
    {"name": "Panel", "position": [100, -200, 3], "components": [{"type": "rect", "size": [300, 300]}, {"type": "image"}],
     "children": [{"name": "Inner", "position": [0, 50, 0], "components": [{"type": "rect", "anchorMin": [0, 1], "anchorMax": [0, 1], "size": [10, 10]}]}]}
  ]}
]})";

struct Screen {
    int w, h;
    float scale;  // what the default (expand) canvas gives: the reference rect always fits
    friend std::ostream& operator<<(std::ostream& os, const Screen& s) { return os << s.w << "x" << s.h; }
};

class LayoutTest : public UITest, public ::testing::WithParamInterface<Screen> {};

void expectRect(const PixelRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-2f);
    EXPECT_NEAR(r.y, y, 1e-2f);
    EXPECT_NEAR(r.w, w, 1e-2f);
    EXPECT_NEAR(r.h, h, 1e-2f);
}

TEST_P(LayoutTest, AnchorsPlaceElementsAtTheSameRelativeSpot) {
    const Screen sc = GetParam();
    engine().input().setScreenSize(sc.w, sc.h);
    load(kLayout);
    const float W = float(sc.w), H = float(sc.h), s = sc.scale;
    auto& canvas = *object("Canvas").get<fb::UICanvas>();
    EXPECT_NEAR(canvas.scale(), s, 1e-4f);
    EXPECT_GE(canvas.size().x, 1080 - 1e-2f);
    EXPECT_GE(canvas.size().y, 1920 - 1e-2f);

    // A point anchor with a centred pivot lands on the anchor's fraction of the screen.
    const Vec2 spot = UIRect::of(object("Canvas/Spot")).screenCentre();
    EXPECT_NEAR(spot.x, 0.25f * W, 1e-2f);
    EXPECT_NEAR(spot.y, 0.75f * H, 1e-2f);
    // A corner anchor keeps its margin (scaled) to the corner.
    expectRect(UIRect::of(object("Canvas/Corner")).screenRect(), W - 240 * s, H - 160 * s, 200 * s, 120 * s);
    // Anchors apart stretch with the screen.
    expectRect(UIRect::of(object("Canvas/Bar")).screenRect(), 20 * s, 60 * s, W - 40 * s, 120 * s);
    // A centred element: local position is the anchored position, world position is pixels.
    fb::Object& panel = object("Canvas/Panel");
    EXPECT_EQ(panel.transform().localPosition(), Vec3(100, -200, 3));
    const Vec3 world = panel.transform().position();
    EXPECT_NEAR(world.x, W / 2 + 100 * s, 1e-2f);
    EXPECT_NEAR(world.y, H / 2 - 200 * s, 1e-2f);
    // A child is anchored inside its parent's rect: the panel's top-left corner.
    const Vec2 inner = UIRect::of(object("Canvas/Panel/Inner")).screenCentre();
    EXPECT_NEAR(inner.x, W / 2 + (100 - 150) * s, 1e-2f);
    EXPECT_NEAR(inner.y, H / 2 + (-200 + 150 + 50) * s, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
                         ::testing::Values(Screen{1080, 1920, 1.0f}, Screen{1536, 2048, 2048.0f / 1920},
                                           Screen{1920, 1080, 1080.0f / 1920}, Screen{720, 1600, 720.0f / 1080}));

TEST_F(UITest, ScaleModesFollowTheirRule) {
    fb::UICanvas c;
    const Vec2 desk(1920, 1080);
    c.scaleMode = fb::CanvasScaleMode::Expand;
    EXPECT_FLOAT_EQ(c.scaleFor(desk), 1080.0f / 1920);
    c.scaleMode = fb::CanvasScaleMode::Shrink;
    EXPECT_FLOAT_EQ(c.scaleFor(desk), 1920.0f / 1080);
    c.scaleMode = fb::CanvasScaleMode::MatchWidthOrHeight;
    c.match = 0;
    EXPECT_FLOAT_EQ(c.scaleFor(desk), 1920.0f / 1080);
    c.match = 1;
    EXPECT_FLOAT_EQ(c.scaleFor(desk), 1080.0f / 1920);
    c.match = 0.5f;
    EXPECT_NEAR(c.scaleFor(desk), 1.0f, 1e-5f);  // the geometric mean of 16/9 and 9/16
    c.scaleMode = fb::CanvasScaleMode::ConstantPixelSize;
    EXPECT_FLOAT_EQ(c.scaleFor(desk), 1.0f);
}

TEST_F(UITest, ResizingKeepsAnchoredPositions) {
    load(kLayout);
    const PixelRect before = UIRect::of(object("Canvas/Corner")).screenRect();
    resize(1920, 1080);
    resize(1536, 2048);
    EXPECT_EQ(UIRect::of(object("Canvas/Corner")).anchoredPosition(), Vec2(-40, -40));
    resize(1080, 1920);
    EXPECT_EQ(UIRect::of(object("Canvas/Corner")).screenRect(), before);
}

TEST_F(UITest, CornerAnchoredLocalPositionCarriesTheAnchorOffset) {
    load(kLayout);
    // Anchor and pivot at the top-right corner: the pivot sits half the canvas
    // away from the canvas's centre, and the local position says so.
    EXPECT_EQ(object("Canvas/Corner").transform().localPosition(), Vec3(540 - 40, 960 - 40, 0));
    UIRect::of(object("Canvas/Corner")).setAnchoredPosition({-100, -10});
    frame();
    expectRect(UIRect::of(object("Canvas/Corner")).screenRect(), 1080 - 300, 1920 - 130, 200, 120);
}

TEST_F(UITest, AnObjectPutAtPointerPixelsStaysUnderThePointer) {
    load(kLayout);
    fb::Object& panel = object("Canvas/Panel");
    // What a pointer-following scrubber does: world position = pointer pixels.
    panel.transform().setPosition({300, 500, 0});
    frame(3);
    EXPECT_EQ(panel.transform().position(), Vec3(300, 500, 0));
    EXPECT_EQ(UIRect::of(panel).screenCentre(), Vec2(300, 500));
    EXPECT_TRUE(ui().isPointOverUI({300, 500}));
    // It now keeps that place relative to its anchor when the screen changes.
    resize(1920, 1080);
    const float s = 1080.0f / 1920;
    const Vec3 w = panel.transform().position();
    EXPECT_NEAR(w.x, 960 + (300 - 540) * s, 1e-2f);
    EXPECT_NEAR(w.y, 540 + (500 - 960) * s, 1e-2f);
}

TEST_F(UITest, TweeningLocalYOfACentredPanelMovesItOnScreen) {
    engine().input().setScreenSize(1536, 2048);
    load(kLayout);
    fb::Object& panel = object("Canvas/Panel");
    engine().tweens().moveLocalY(panel, 400, 0.6f).ease(fb::Ease::Linear);
    frame(45);
    EXPECT_EQ(panel.transform().localPosition().y, 400);
    EXPECT_NEAR(UIRect::of(panel).screenCentre().y, 1024 + 400 * (2048.0f / 1920), 1e-2f);
    // And the next layout leaves the tween's value alone.
    resize(1536, 2048);
    EXPECT_EQ(panel.transform().localPosition().y, 400);
}

TEST_F(UITest, ACloneLandsWhereTheOriginalIs) {
    load(kLayout);
    fb::Object& corner = object("Canvas/Corner");
    fb::Object* copy = fb::SceneBuilder(engine(), nullptr)
                           .clone(*engine().scene(), corner, fb::Placement{std::nullopt, std::nullopt, &object("Canvas")});
    frame();
    EXPECT_EQ(UIRect::of(*copy).screenRect(), UIRect::of(corner).screenRect());
    EXPECT_EQ(UIRect::of(*copy).anchoredPosition(), Vec2(-40, -40));
}

TEST_F(UITest, LayoutWritesTheTransformOnlyWhenSomethingChanged) {
    load(kLayout);
    fb::Object& corner = object("Canvas/Corner");
    corner.transform().setHasChanged(false);
    frame(2);
    EXPECT_FALSE(corner.transform().hasChanged());
    resize(1920, 1080);
    EXPECT_TRUE(corner.transform().hasChanged());
}

}  // namespace
}  // namespace fb::test
