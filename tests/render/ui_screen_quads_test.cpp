/*
 * Checks how UI draw items become screen quads, first on a hand-built list and then in a whole
 * rendered frame. The first test passes the same list through one converter three times, because
 * the converter keeps its texture copies between calls and counts them. The second builds a scene
 * from JSON, runs one frame through the engine and reads the pixels back, so it covers the path
 * from scene data to picture.
 */
#include "engine/render/ui_screen_quads.hpp"

#include <gtest/gtest.h>

#include "engine/app/engine.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

// The visible part equals the whole rectangle, so nothing is clipped away. Kind, angle, pivot and
// texture keep their defaults until a test sets them.
UIDrawItem itemAt(PixelRect r) {
    UIDrawItem i;
    i.rect = r;
    i.visible = r;
    i.color = {1, 1, 1, 1};
    return i;
}

TEST(UIScreenQuads, TurnsAboutThePivotAndCopiesTexturesOnlyWhenTheyChange) {
    UITexture atlas;
    atlas.id = kUIAtlasTexture;
    atlas.width = 4;
    atlas.height = 2;
    atlas.rgba.assign(4 * 2 * 4, 255);
    atlas.version = 7;
    UIDrawList ui;
    // The list holds the atlas by address, so the later edits to its version and pixels are seen
    // without rebuilding the list.
    ui.textures = {&atlas};
    // A bar 100 long lying right of its pivot, turned a quarter turn: it now stands above it.
    UIDrawItem bar = itemAt({100, 100, 100, 20});
    bar.angle = 90;
    bar.pivot = {100, 110};
    ui.items.push_back(bar);
    UIDrawItem glyph = itemAt({10, 10, 4, 2});
    glyph.kind = UIDrawKind::Glyph;
    glyph.texture = kUIAtlasTexture;
    glyph.uv = {0.25f, 0.5f, 0.5f, 0.5f};
    ui.items.push_back(glyph);
    UIDrawItem missing = itemAt({0, 0, 5, 5});
    missing.kind = UIDrawKind::Image;
    missing.texture = 9;  // not in the list: nothing is drawn for it
    ui.items.push_back(missing);

    UIScreenQuads convert;
    std::vector<ScreenQuad> quads;
    convert.append(ui, quads);
    ASSERT_EQ(quads.size(), 2u);
    // The unturned bar is centred at (150, 110), 50 to the right of the pivot. A quarter turn
    // takes the offset (50, 0) to (0, 50), which puts the centre at (100, 160).
    const Vec2 centre = (quads[0].min + quads[0].max) * 0.5f;
    EXPECT_NEAR(centre.x, 100, 1e-4f);
    EXPECT_NEAR(centre.y, 160, 1e-4f);
    EXPECT_FLOAT_EQ(quads[0].rotation, 90);
    EXPECT_EQ(quads[0].max - quads[0].min, Vec2(100, 20)) << "the size before the turn";
    ASSERT_NE(quads[1].texture, nullptr);
    // The item gives its texture area as corner and size, the quad as two corners: 0.25 + 0.5 =
    // 0.75 and 0.5 + 0.5 = 1.
    EXPECT_EQ(quads[1].uv, Vec4(0.25f, 0.5f, 0.75f, 1.0f));

    // append() adds to the vector, so it is emptied first to keep the bar at index 0 and the glyph
    // at index 1.
    quads.clear();
    convert.append(ui, quads);
    EXPECT_EQ(convert.textureCopies(), 1u) << "an unchanged atlas is not copied again";
    const ImagePtr first = quads[1].texture;
    atlas.version = 8;
    atlas.rgba[0] = 3;
    quads.clear();
    convert.append(ui, quads);
    EXPECT_EQ(convert.textureCopies(), 2u);
    // A changed version must yield a new image, not an edit of the one that earlier quads still
    // refer to.
    EXPECT_NE(quads[1].texture, first);
    EXPECT_EQ(quads[1].texture->pixels[0], 3);
}

// Every cut-out the UI uses, drawn for real: a ring, a half-filled bar, a
// quarter pie and a masked square, white on black, one pixel per canvas unit.
const char* kCutOuts = R"({
  "backdrop": "#000000",
  "objects": [{"name": "Canvas", "components": [{"type": "canvas", "scaleMode": "constantPixelSize"}], "children": [
    {"name": "Ring", "position": [-60, 60, 0],
     "components": [{"type": "rect", "size": [80, 80]}, {"type": "image", "sprite": "ring", "thickness": 10}]},
    {"name": "Bar", "position": [60, 60, 0],
     "components": [{"type": "rect", "size": [80, 40]},
                    {"type": "image", "fillMethod": "horizontal", "fillAmount": 0.5}]},
    {"name": "Pie", "position": [-60, -60, 0],
     "components": [{"type": "rect", "size": [80, 80]},
                    {"type": "image", "sprite": "circle", "fillMethod": "radial", "fillAmount": 0.25, "fillOrigin": 2}]},
    {"name": "Window", "position": [60, -60, 0], "components": [{"type": "rect", "size": [40, 40]}, {"type": "mask"}],
     "children": [{"name": "Big", "components": [{"type": "rect", "size": [80, 80]}, {"type": "image"}]}]}
  ]}]})";

TEST(UIScreenQuads, CutOutsShowOnlyWhatTheyKeep) {
    test::TempDir dir;
    EngineOptions o;
    o.width = 240;
    o.height = 240;
    o.echoLog = false;
    o.screenshot = dir.file("ui.png");
    Engine engine(o, Services::recording());
    SceneBuilder builder(engine, nullptr);
    engine.setScene(builder.buildScene(nlohmann::json::parse(kCutOuts), "ui.json", "ui", -1));
    engine.frame(1 / 60.f);
    engine.finish();
    auto* module = engine.module<RenderModule>();
    ASSERT_NE(module, nullptr);
    // One quad for each of the four images; Window has a mask but no image of its own.
    EXPECT_EQ(module->lastList().screenQuads.size(), 4u);
    const Image img = module->renderer()->readPixels();
    // Screen points have y up; the picture's rows run down.
    auto lit = [&](int x, int y) { return img.at(x, 239 - y)[0] > 200; };
    // The canvas centre is (120, 120), so the ring sits at (60, 180), the bar at (180, 180), the
    // pie at (60, 60) and the window at (180, 60). A half-blended edge pixel is neither lit nor
    // dark.
    auto dark = [&](int x, int y) { return img.at(x, 239 - y)[0] < 40; };
    EXPECT_TRUE(dark(60, 180)) << "the ring's hole";
    // The ring's outer radius is 40 and its band 10 thick, so 35 from the centre is the middle of
    // the band.
    EXPECT_TRUE(lit(60 + 35, 180)) << "the ring's band";
    EXPECT_TRUE(lit(180 - 20, 180)) << "the filled half of the bar";
    EXPECT_TRUE(dark(180 + 20, 180)) << "the empty half of the bar";
    EXPECT_TRUE(lit(60 + 20, 60 + 20)) << "a quarter from the top, clockwise: the upper right";
    // These points are about 28 from the centre, inside the circle's radius of 40, so only the
    // radial fill can make them dark.
    EXPECT_TRUE(dark(60 - 20, 60 + 20));
    EXPECT_TRUE(dark(60 + 20, 60 - 20));
    EXPECT_TRUE(lit(180, 60)) << "inside the mask";
    // The mask spans x from 160 to 200 and the big square 140 to 220, so 210 is covered by the
    // square and hidden only by the mask.
    EXPECT_TRUE(dark(180 + 30, 60)) << "outside the mask";
}

}  // namespace
}  // namespace fb
