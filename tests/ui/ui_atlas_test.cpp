// The atlas packs regions without overlap and grows without moving them.
#include "engine/ui/ui_atlas.hpp"

#include <gtest/gtest.h>

namespace fb::test {
namespace {

TEST(UIAtlasTest, RegionsNeverOverlapAndSurviveGrowth) {
    fb::UIAtlas atlas(256, 64, 1024);
    std::vector<fb::UIAtlas::Region> placed;
    for (int i = 0; i < 60; ++i) {
        const int w = 10 + (i * 37) % 50, h = 8 + (i * 13) % 30;
        fb::UIAtlas::Region* r = atlas.add(std::uint64_t(i), w, h);
        ASSERT_NE(r, nullptr) << i;
        // Paint it with its number, to see later that nothing moved or was overwritten.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) atlas.texel(r->x + x, r->y + y)[3] = std::uint8_t(i + 1);
        placed.push_back(*r);
    }
    EXPECT_GT(atlas.texture().height, 64);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const auto& r = placed[i];
        EXPECT_EQ(atlas.find(i)->x, r.x);
        EXPECT_LE(r.x + r.w, atlas.texture().width);
        EXPECT_LE(r.y + r.h, atlas.texture().height);
        for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x) ASSERT_EQ(atlas.texel(r.x + x, r.y + y)[3], std::uint8_t(i + 1));
    }
}

TEST(UIAtlasTest, RefusesWhatCannotFitAndForgetsOnClear) {
    fb::UIAtlas atlas(128, 64, 128);
    EXPECT_EQ(atlas.add(1, 200, 10), nullptr);
    EXPECT_NE(atlas.add(2, 100, 100), nullptr);
    EXPECT_EQ(atlas.add(3, 100, 100), nullptr);  // no room left at the largest size
    const auto version = atlas.texture().version;
    atlas.clear();
    EXPECT_EQ(atlas.find(2), nullptr);
    EXPECT_GT(atlas.texture().version, version);
    EXPECT_NE(atlas.add(3, 100, 100), nullptr);
}

}  // namespace
}  // namespace fb::test
