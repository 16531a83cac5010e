// The draw list the renderer gets: items in hierarchy order, sizes in
// pixels, fills as visible parts, icons and pictures with their textures.
#include "engine/ui/ui_draw_list.hpp"

#include <cstdio>
#include <filesystem>

#include "engine/tween/tween.hpp"
#include "engine/ui/sprite.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/ui/ui_fixture.hpp"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace fb::test {
namespace {

using fb::UIDrawKind;

// The tests pick items by index, in this order: 0 Back, 1 Dot, 2 Bar, 3 Timer, 4 Home. Empty adds
// none, as its fill is 0. An image inserted before Home would shift the indices after it.
const char* kShapes = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
    {"name": "Back", "components": [{"type": "rect", "size": [400, 200]}, {"type": "image", "sprite": "rounded", "cornerRadius": 40, "color": "#ff000080"}],
     "children": [{"name": "Dot", "components": [{"type": "rect", "size": [50, 50]}, {"type": "image", "sprite": "circle"}]}]},
    {"name": "Bar", "position": [0, 300, 0], "components": [{"type": "rect", "size": [400, 40]},
       {"type": "image", "fillMethod": "horizontal", "fillAmount": 0.25}]},
    {"name": "Timer", "position": [0, -300, 0], "components": [{"type": "rect", "size": [200, 200]},
       {"type": "image", "sprite": "ring", "thickness": 20, "fillMethod": "radial", "fillOrigin": 2, "fillAmount": 0.5}]},
    {"name": "Home", "position": [0, 600, 0], "components": [{"type": "rect", "size": [96, 96]}, {"type": "image", "sprite": "icon/home"}]},
    {"name": "Empty", "position": [0, -600, 0], "components": [{"type": "rect"}, {"type": "image", "fillMethod": "vertical", "fillAmount": 0}]}
  ]}
]})";

TEST_F(UITest, ItemsComeInHierarchyOrderInPixels) {
    // A landscape screen makes the scale differ from 1, so sizes left in canvas units would fail
    // the checks below.
    engine().input().setScreenSize(1920, 1080);
    load(kShapes);
    const fb::UIDrawList& list = ui().drawList();
    EXPECT_EQ(list.screen, fb::Vec2(1920, 1080));
    ASSERT_EQ(list.items.size(), 5u);  // the empty fill draws nothing
    // The scale is 0.5625, which makes Back 225 pixels wide with a corner radius of 22.5. Position
    // and radius must be scaled along with the size.
    const float s = 1080.0f / 1920;
    const auto& back = list.items[0];
    EXPECT_EQ(back.kind, UIDrawKind::RoundedRect);
    EXPECT_NEAR(back.rect.w, 400 * s, 1e-3f);
    EXPECT_NEAR(back.rect.centre().x, 960, 1e-3f);
    EXPECT_NEAR(back.radius, 40 * s, 1e-3f);
    // The last two hex digits of the colour are its alpha: 80 is 128 of 255.
    EXPECT_NEAR(back.color.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(back.texture, fb::kNoTexture);
    EXPECT_EQ(list.items[1].kind, UIDrawKind::Ellipse);  // the child draws over its parent
    EXPECT_EQ(list.items[2].kind, UIDrawKind::RoundedRect);
    EXPECT_EQ(list.items[3].kind, UIDrawKind::Ring);
    EXPECT_EQ(list.items[4].kind, UIDrawKind::Icon);
}

// A straight fill narrows the visible part and leaves the rect whole: Bar is 400 wide and a
// quarter full, so 100 units show, from the same left edge and at full height. A radial fill keeps
// the whole rect visible and passes on an amount and a start angle instead; fill origin 2 arrives
// as 90 degrees.
TEST_F(UITest, FillsArriveAsTheVisiblePartAndTheSweep) {
    load(kShapes);
    const fb::UIDrawList& list = ui().drawList();
    const auto& bar = list.items[2];
    EXPECT_EQ(bar.visible.x, bar.rect.x);
    EXPECT_NEAR(bar.visible.w, bar.rect.w * 0.25f, 1e-3f);
    EXPECT_EQ(bar.visible.h, bar.rect.h);
    const auto& timer = list.items[3];
    EXPECT_EQ(timer.visible, timer.rect);
    EXPECT_EQ(timer.radial.amount, 0.5f);
    EXPECT_EQ(timer.radial.start, 90.0f);
    EXPECT_NEAR(timer.thickness, 20, 1e-4f);
    // Behaviours drive the fill (the oven reads it back).
    object("Canvas/Bar").get<fb::UIImage>()->setFillAmount(1.7f);
    // The amount is clamped when set, so 1.7 reads back as exactly 1.
    EXPECT_EQ(object("Canvas/Bar").get<fb::UIImage>()->fillAmount(), 1.0f);
}

TEST_F(UITest, AnIconComesFromTheAtlasAtItsPixelSize) {
    load(kShapes);
    const fb::UIDrawList& list = ui().drawList();
    const auto& icon = list.items[4];
    EXPECT_EQ(icon.texture, fb::kUIAtlasTexture);
    // Here one canvas unit is one pixel, so a 96-unit icon gets 96 texels and is drawn without
    // scaling.
    EXPECT_EQ(icon.texels.w, 96);
    EXPECT_GT(icon.uv.w, 0);
    EXPECT_LE(icon.uv.x + icon.uv.w, 1.0f);
    const fb::UITexture* atlas = list.texture(fb::kUIAtlasTexture);
    ASSERT_NE(atlas, nullptr);
    // The list points at the atlas's own texture, not at a copy, so the version has to be saved by
    // value before the next list is built.
    EXPECT_EQ(atlas, &ui().atlas().texture());
    // Asking again reuses the region: the atlas does not change.
    const auto version = atlas->version;
    ui().drawList();
    EXPECT_EQ(ui().atlas().texture().version, version);
}

TEST_F(UITest, AFadeTweenAnimatesAnImagesAlpha) {
    load(kShapes);
    engine().tweens().fade(object("Canvas/Bar"), 0, 0.1f).ease(fb::Ease::Linear);
    // Ten frames must outlast the 0.1 second tween, so that the end value is reached exactly.
    frame(10);
    EXPECT_EQ(object("Canvas/Bar").get<fb::UIImage>()->opacity(), 0.0f);
    // A fully transparent image keeps its place in the list, unlike an empty fill. Were it
    // dropped, index 2 would be the timer.
    EXPECT_EQ(ui().drawList().items[2].color.a, 0.0f);
}

TEST_F(UITest, APictureSpriteIsLoadedFromTheSpriteFolders) {
    fb::test::TempDir tmp;
    const std::filesystem::path dir = tmp.path();
    std::filesystem::create_directories(dir / "ads");
    unsigned char px[2 * 3 * 4];
    // Each of the six pixels gets its own green value, from 0 to 200 in steps of 40, so a pixel
    // read back tells where it came from.
    for (int i = 0; i < 6; ++i) {
        px[i * 4 + 0] = 255;
        px[i * 4 + 1] = std::uint8_t(i * 40);
        px[i * 4 + 2] = 0;
        px[i * 4 + 3] = 255;
    }
    // The last argument is the row length in bytes: two pixels of four channels.
    ASSERT_TRUE(stbi_write_png((dir / "ads/banner1.png").c_str(), 2, 3, 4, px, 2 * 4));
    // The sprite name in the scene is relative to this folder and leaves out the file extension.
    fb::SpriteLibrary::instance().addSearchDir(dir.string());
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "Banner", "components": [{"type": "rect", "size": [300, 300]},
                                          {"type": "image", "sprite": "ads/banner1", "preserveAspect": true}]}]}]})");
    const fb::UIDrawList& list = ui().drawList();
    ASSERT_EQ(list.items.size(), 1u);
    const auto& item = list.items[0];
    EXPECT_EQ(item.kind, UIDrawKind::Image);
    const fb::UITexture* t = list.texture(item.texture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 2);
    EXPECT_EQ(t->height, 3);
    // Index 5 is the green channel of the second pixel in the first row, written above as 1 * 40.
    EXPECT_EQ(t->rgba[1 * 4 + 1], 40);
    EXPECT_NEAR(item.rect.w, 200, 1e-3f);  // 2:3 inside 300×300
    EXPECT_NEAR(item.rect.h, 300, 1e-3f);
    // The picture has a texture to itself, so its coordinates span all of it, where an icon covers
    // only its region of the atlas.
    EXPECT_EQ(item.uv, (fb::PixelRect{0, 0, 1, 1}));
}

TEST_F(UITest, AFullAtlasStartsAgainWithWhatTheFrameNeeds) {
    load(R"({"objects": [{"name": "Canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "Star", "components": [{"type": "rect", "size": [64, 64]}, {"type": "image", "sprite": "icon/star"}]}]}]})");
    // Fill the atlas with junk of the icon's size until it can take no more.
    int key = 0;
    // Every pass uses a new key, so each one asks for new space. The loop ends when add returns
    // null, which it does once the atlas is full at its largest size; the refused try is counted
    // in key as well.
    while (ui().atlas().add(0xABC00000ull + std::uint64_t(key++), 64, 64)) {
    }
    EXPECT_GT(key, 100);
    const fb::UIDrawList& list = ui().drawList();
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].texels.w, 64);
    // A single region left shows that the junk was thrown out and only the star was placed again.
    EXPECT_EQ(ui().atlas().regionCount(), 1u);
}

TEST_F(UITest, TheStateDumpShowsAnImagesSpriteAndFill) {
    load(kShapes);
    // The dump adds an "image" entry to the object it is given. Starting from an empty one before
    // each call keeps values of the earlier dump from passing the later check.
    nlohmann::json entry = nlohmann::json::object();
    object("Canvas/Bar").get<fb::UIImage>()->dump(entry);
    // An image without a sprite writes null, so the key is present in either case.
    EXPECT_EQ(entry["image"]["sprite"], nullptr);
    // 0.25 has an exact binary form, so it survives the trip through JSON and can be compared for
    // equality.
    EXPECT_EQ(entry["image"]["fillAmount"], 0.25f);
    entry = nlohmann::json::object();
    object("Canvas/Home").get<fb::UIImage>()->setSprite(fb::Sprite::named("icon/vibrate_off"));
    object("Canvas/Home").get<fb::UIImage>()->dump(entry);
    EXPECT_EQ(entry["image"]["sprite"], "icon/vibrate_off");
}

}  // namespace
}  // namespace fb::test
