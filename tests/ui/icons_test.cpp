// Icon glyphs: each is a real shape with the parts that make it readable.
#include "engine/ui/icons.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace fb::test {
namespace {

// An unknown name throws with that name in the message, so a misspelt icon fails clearly instead
// of through a null pointer.
const fb::IconGlyph& icon(const char* name) {
    const fb::IconGlyph* g = fb::findIcon(name);
    if (!g) throw std::invalid_argument(std::string("no icon ") + name);
    return *g;
}

// The distance is signed: below 0 the point is inside the shape, above 0 outside. The shape tests
// rely on the sign alone.
float iconDistance(const char* name, fb::Vec2 p) { return icon(name).distance(p); }

// Turns p about the origin, anticlockwise with y pointing up.
fb::Vec2 rotateBy(fb::Vec2 p, float degrees) {
    const float c = std::cos(degrees * fb::kPi / 180), s = std::sin(degrees * fb::kPi / 180);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Four bytes a pixel with no padding between rows, hence a row length of size * 4.
std::vector<std::uint8_t> raster(const fb::IconGlyph& glyph, int size) {
    std::vector<std::uint8_t> px(std::size_t(size) * size * 4);
    fb::rasteriseIcon(glyph, size, px.data(), std::size_t(size) * 4);
    return px;
}

TEST(IconsTest, EveryIconHasInkButDoesNotFillItsSquare) {
    std::set<std::vector<std::uint8_t>> seen;
    const std::vector<std::string> names = fb::iconNames();
    for (const std::string& name : {"home", "replay", "vibrate_on", "vibrate_off", "settings", "close", "no_ads",
                                    "play", "arrow_left", "arrow_right", "star", "check"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), name)) << name;
    std::set<int> ids;
    for (const std::string& name : names) {
        const fb::IconGlyph* glyph = fb::findIcon(name);
        ASSERT_NE(glyph, nullptr) << name;
        EXPECT_TRUE(ids.insert(glyph->id).second) << name << " shares its id";
        const auto px = raster(*glyph, 48);
        double ink = 0;
        // Starts at byte 3 and steps by 4 to read only the alpha of each pixel. Partly covered
        // edge pixels count as fractions.
        for (std::size_t p = 3; p < px.size(); p += 4) ink += px[p] / 255.0;
        // Of the 2304 pixels, the limits below ask for more than about 184 and fewer than about
        // 1843 to be covered.
        const double share = ink / (48 * 48);
        EXPECT_GT(share, 0.08) << name;
        EXPECT_LT(share, 0.8) << name;
        // The set holds whole rasters, so the insert fails only when two icons match in every byte
        // at this size.
        EXPECT_TRUE(seen.insert(px).second) << name << " looks like another icon";
    }
    EXPECT_EQ(fb::findIcon("nope"), nullptr);
}

TEST(IconsTest, TheShapesHaveTheirTellingParts) {
    EXPECT_LT(iconDistance("close", {0, 0}), 0);         // the cross meets in the middle
    EXPECT_GT(iconDistance("close", {0, 0.6f}), 0);      // and leaves the edges free
    EXPECT_GT(iconDistance("settings", {0, 0}), 0);      // a gear has a hole
    EXPECT_LT(iconDistance("settings", {0, 0.45f}), 0);
    EXPECT_LT(iconDistance("settings", {0, 0.85f}), 0);  // a tooth
    // The radius is the same as for the tooth above, so only the turn can change the sign.
    EXPECT_GT(iconDistance("settings", rotateBy({0, 0.85f}, 22.5f)), 0);  // a gap between teeth
    EXPECT_LT(iconDistance("home", {0, 0.7f}), 0);       // the roof
    EXPECT_GT(iconDistance("home", {0, -0.6f}), 0);      // the door
    EXPECT_LT(iconDistance("play", {0, 0}), 0);
    EXPECT_GT(iconDistance("play", {-0.7f, 0}), 0);
    EXPECT_LT(iconDistance("arrow_right", {0.6f, 0}), 0);
    EXPECT_GT(iconDistance("arrow_left", {0.6f, 0.3f}), 0);
    // Vibration off crosses the phone out; on shows it shaking.
    EXPECT_LT(iconDistance("vibrate_off", {0.6f, -0.6f}), 0);
    EXPECT_LT(iconDistance("vibrate_on", {0.78f, 0}), 0);
    // The same point is inside the shape for vibrate_on, so this mark is what tells the two apart
    // besides the cross.
    EXPECT_GT(iconDistance("vibrate_off", {0.78f, 0}), 0);
}

}  // namespace
}  // namespace fb::test

namespace fb::test {
namespace {

TEST(IconsTest, GameContentAddsItsOwnGlyphsByNameOnce) {
    auto dot = [](fb::Vec2 p) { return fb::icon_shapes::circle(p, {0, 0}, 0.5f); };
    // Registered glyphs stay for the life of the process, and registering a name twice throws, so
    // the test has to look before it adds.
    if (!fb::findIcon("test_dot")) fb::registerIcon("test_dot", dot);  // a repeated run finds it there
    const fb::IconGlyph* glyph = fb::findIcon("test_dot");
    ASSERT_NE(glyph, nullptr);
    EXPECT_LT(glyph->distance({0, 0}), 0);
    EXPECT_GT(glyph->distance({0.8f, 0}), 0);
    EXPECT_THROW(fb::registerIcon("test_dot", dot), std::logic_error);
    // Names the engine already has are refused in the same way, so game content cannot replace a
    // built-in icon.
    EXPECT_THROW(fb::registerIcon("home", dot), std::logic_error);
}

}  // namespace
}  // namespace fb::test
