// "Is the pointer over the UI?": asked by toys that must not react to a
// finger that is working a control.
#include "engine/ui/ui_module.hpp"

#include "engine/ui/ui_rect.hpp"
#include "tests/ui/ui_fixture.hpp"

namespace fb::test {
namespace {

using fb::Vec2;

// A 200×200 image at the centre (440..640, 860..1060), a round one above it,
// a label and a see-through image below it.
const char* kQuery = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Image", "components": [{"type": "rect", "size": [200, 200]}, {"type": "image"}]},
    {"name": "Round", "position": [0, 400, 0], "components": [{"type": "rect", "size": [200, 200]}, {"type": "image", "sprite": "circle"}]},
    {"name": "Label", "position": [0, -400, 0], "components": [{"type": "rect", "size": [400, 100]}, {"type": "text", "text": "hello"}]},
    {"name": "Glass", "position": [0, -700, 0], "components": [{"type": "rect", "size": [400, 100]}, {"type": "image", "raycastTarget": false}]},
    {"name": "Gone", "position": [300, 0, 0], "active": false, "components": [{"type": "rect", "size": [200, 200]}, {"type": "image"}]}
  ]}
]})";

class QueryTest : public UITest {
protected:
    void SetUp() override { load(kQuery); }
    bool pointerOverAt(Vec2 p) {
        engine().input().mouseMove(p);
        frame();
        return ui().isPointerOverUI();
    }
};

TEST_F(QueryTest, TrueOverAnImageAndFalseBesideIt) {
    EXPECT_TRUE(pointerOverAt({540, 960}));
    EXPECT_TRUE(pointerOverAt({441, 861}));
    EXPECT_FALSE(pointerOverAt({439, 960}));
    EXPECT_FALSE(pointerOverAt({540, 1061}));
    EXPECT_TRUE(fb::isPointerOverUI(engine()) == ui().isPointerOverUI());
}

TEST_F(QueryTest, RoundImagesCatchOnlyInsideTheirCircle) {
    EXPECT_TRUE(pointerOverAt({540, 1360}));
    EXPECT_FALSE(pointerOverAt({445, 1265}));  // inside the rect, outside the circle
}

TEST_F(QueryTest, LabelsSeeThroughImagesAndInactiveObjectsLetThePointerThrough) {
    EXPECT_FALSE(pointerOverAt({540, 560}));
    EXPECT_FALSE(pointerOverAt({540, 260}));
    EXPECT_FALSE(pointerOverAt({840, 960}));
    object("Canvas/Gone").setActive(true);
    EXPECT_TRUE(pointerOverAt({840, 960}));
}

TEST_F(QueryTest, EachTouchIsAskedAboutByItsFinger) {
    engine().input().fingerDown(0, {100, 100});
    engine().input().fingerDown(3, {540, 960});
    frame();
    EXPECT_FALSE(ui().isPointerOverUI(0));
    EXPECT_TRUE(ui().isPointerOverUI(3));
    EXPECT_TRUE(fb::isPointerOverUI(engine(), 3));
    EXPECT_FALSE(ui().isPointerOverUI(7));  // no such touch
}

TEST_F(QueryTest, TheAnswerFollowsTheUIAsItMoves) {
    EXPECT_TRUE(ui().isPointOverUI({540, 960}));
    object("Canvas/Image").transform().setPosition({100, 100, 0});
    frame();
    EXPECT_FALSE(ui().isPointOverUI({540, 960}));
    EXPECT_TRUE(ui().isPointOverUI({100, 100}));
}

}  // namespace
}  // namespace fb::test
