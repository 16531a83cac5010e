// Ten minutes of random fingers on each gadget: nothing piles up.
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

}  // namespace

// Plays the same seeded run of random presses, moves and lifts into each scene, one step a frame,
// and checks six times per scene that object and tween counts stay under fixed limits.
TEST(GadgetSoak, RandomFingersForTenMinutesKeepEverySceneBounded) {
    for (const char* name : {"globe", "scale", "oven", "plants", "lock", "nut", "roller", "panda", "hammer"}) {
        auto h = Harness::scene(name, {.seed = 7});
        h->frames(2);
        const std::size_t fresh = h->objectCount();
        Random rng(99);
        // Remembers which fingers are down, so a press never repeats and a move or lift always
        // follows a press.
        bool down[5] = {};
        for (int f = 0; f < 36000; ++f) {
            const int id = rng.range(0, 5);
            // Below the home bar: the run stays in the scene it is testing.
            const Vec2 p(static_cast<float>(rng.range(0, 1080)), static_cast<float>(rng.range(0, 1650)));
            // A raised finger presses on 0 to 2, otherwise rests; a held one moves on 0 to 7,
            // lifts on 8 or 9.
            const int action = rng.range(0, 10);
            if (!down[id] && action < 3) {
                h->fingerDown(id, p);
                down[id] = true;
            } else if (down[id] && action < 8) {
                h->fingerMove(id, p);
            } else if (down[id]) {
                h->fingerUp(id);
                down[id] = false;
            }
            h->frames(1);
            if (f % 6000 == 5999) {
                // In another scene the count in fresh would mean nothing, so a mismatch ends the
                // whole test, later scenes included.
                ASSERT_EQ(h->scene().name(), name);
                EXPECT_LE(h->objectCount(), fresh + 60) << name << " at frame " << f;
                EXPECT_LE(h->engine().tweens().activeCount(), 200u) << name << " at frame " << f;
            }
        }
    }
}
