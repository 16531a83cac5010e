// Icon glyphs: each is a real shape with the parts that make it readable.
#include "engine/ui/icons.hpp"

#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace fbtest {
namespace {

using fb::Icon;

fb::Vec2 rotateBy(fb::Vec2 p, float degrees) {
    const float c = std::cos(degrees * fb::kPi / 180), s = std::sin(degrees * fb::kPi / 180);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

std::vector<std::uint8_t> raster(Icon icon, int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    fb::rasteriseIcon(icon, size, px.data(), std::size_t(size) * 4);
    return px;
}

TEST(IconsTest, EveryIconHasInkButDoesNotFillItsSquare) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int i = 0; i < int(Icon::Count); ++i) {
        const auto px = raster(Icon(i), 48);
        double ink = 0;
        for (std::size_t p = 3; p < px.size(); p += 4) ink += px[p] / 255.0;
        const double share = ink / (48 * 48);
        EXPECT_GT(share, 0.08) << fb::iconName(Icon(i));
        EXPECT_LT(share, 0.8) << fb::iconName(Icon(i));
        EXPECT_TRUE(seen.insert(px).second) << fb::iconName(Icon(i)) << " looks like another icon";
        EXPECT_EQ(fb::iconByName(fb::iconName(Icon(i))), Icon(i));
    }
    EXPECT_FALSE(fb::iconByName("nope").has_value());
}

TEST(IconsTest, TheShapesHaveTheirTellingParts) {
    using fb::iconDistance;
    EXPECT_LT(iconDistance(Icon::Close, {0, 0}), 0);         // the cross meets in the middle
    EXPECT_GT(iconDistance(Icon::Close, {0, 0.6f}), 0);      // and leaves the edges free
    EXPECT_GT(iconDistance(Icon::Settings, {0, 0}), 0);      // a gear has a hole
    EXPECT_LT(iconDistance(Icon::Settings, {0, 0.45f}), 0);
    EXPECT_LT(iconDistance(Icon::Settings, {0, 0.85f}), 0);  // a tooth
    EXPECT_GT(iconDistance(Icon::Settings, rotateBy({0, 0.85f}, 22.5f)), 0);  // a gap between teeth
    EXPECT_LT(iconDistance(Icon::Home, {0, 0.7f}), 0);       // the roof
    EXPECT_GT(iconDistance(Icon::Home, {0, -0.6f}), 0);      // the door
    EXPECT_LT(iconDistance(Icon::Play, {0, 0}), 0);
    EXPECT_GT(iconDistance(Icon::Play, {-0.7f, 0}), 0);
    EXPECT_LT(iconDistance(Icon::ArrowRight, {0.6f, 0}), 0);
    EXPECT_GT(iconDistance(Icon::ArrowLeft, {0.6f, 0.3f}), 0);
    // Vibration off crosses the phone out; on shows it shaking.
    EXPECT_LT(iconDistance(Icon::VibrateOff, {0.6f, -0.6f}), 0);
    EXPECT_LT(iconDistance(Icon::VibrateOn, {0.78f, 0}), 0);
    EXPECT_GT(iconDistance(Icon::VibrateOff, {0.78f, 0}), 0);
}

}  // namespace
}  // namespace fbtest
