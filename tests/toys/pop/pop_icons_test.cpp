// The pop-it glyph reads as a board of bubbles: ink round the holes, a hole
// at each bubble.
#include <gtest/gtest.h>

#include "engine/ui/icons.hpp"
#include "engine/ui/sprite.hpp"

namespace fb::test {
namespace {

TEST(PopIcons, TheBoardHasNineHolesInItsInk) {
    const IconGlyph* popit = findIcon("popit");
    ASSERT_NE(popit, nullptr);
    for (float y : {-0.46f, 0.0f, 0.46f})
        for (float x : {-0.46f, 0.0f, 0.46f}) {
            EXPECT_GT(popit->distance({x, y}), 0) << "no hole at " << x << ", " << y;
            EXPECT_LT(popit->distance({x + 0.23f, y + 0.23f}), 0) << "no ink beside " << x << ", " << y;
        }
    EXPECT_GT(popit->distance({0.95f, 0.95f}), 0) << "the corners are round";
    EXPECT_EQ(Sprite::named("icon/popit").data()->icon, popit);
}

}  // namespace
}  // namespace fb::test
