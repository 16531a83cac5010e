// Each cutting scene played for a while by seeded random fingers: nothing
// piles up, whatever the fingers do.
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/cutting/cutting_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class CuttingSoak : public ::testing::TestWithParam<const char*> {};

TEST_P(CuttingSoak, RandomFingersLeaveTheObjectCountBounded) {
    HarnessOptions o;
    o.width = 720;
    o.height = 1280;
    auto h = Harness::scene(GetParam(), o);
    h->frames(2);
    const std::size_t start = h->objectCount();
    std::size_t most = start;
    Random random(7);
    bool down = false;
    auto point = [&] { return Vec2(random.range(0.0f, 720.0f), random.range(0.0f, 1280.0f)); };
    for (int frame = 0; frame < 3000; ++frame) {
        const float roll = random.value();
        if (!down && roll < 0.2f) {
            h->mouseDown(point());
            down = true;
        } else if (down && roll < 0.1f) {
            h->mouseUp();
            down = false;
        } else if (down) {
            h->mouseMove(point());
        }
        if (roll > 0.97f) h->fingerDown(1, point());
        if (roll < 0.02f) h->fingerUp(1);
        h->frames(1);
        most = std::max(most, h->objectCount());
    }
    // A new vegetable, seed set or block at a time, never a heap.
    EXPECT_LT(most, start * 2 + 60) << "started with " << start;
}

INSTANTIATE_TEST_SUITE_P(Scenes, CuttingSoak, testing::Values("sand", "chopping", "lemon", "melon", "blocks"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
