// A long, rough play of every music scene: seeded random fingers (up to three,
// sliding, lifting, resting), the switcher's buttons now and then. Nothing the
// toys make may pile up: live objects and running tweens stay bounded.
#include <gtest/gtest.h>

#include <random>

#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Plays one scene per parameter for 3000 frames with three independent fingers and tracks the
// highest object and tween counts seen. Both random sources have fixed seeds, so a failing run can
// be repeated.
class MusicSoak : public testing::TestWithParam<const char*> {};

TEST_P(MusicSoak, ThreeThousandFramesOfRandomFingersLeaveNothingPilingUp) {
    auto h = Harness::scene(GetParam(), {.seed = 7});
    h->frames(1);
    // Taken after the first frame, so that objects made at start-up belong to the baseline.
    const std::size_t start = h->objectCount();
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> x(0, 1080), y(0, 1920);
    bool down[3] = {false, false, false};
    std::size_t most = start, mostTweens = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        for (int id = 0; id < 3; ++id) {
            // One roll in twenty decides each finger's frame. A lifted finger lands on 0; a held
            // one lifts on 0 or 1, jumps to a new point on 2 to 11 and rests on 12 to 19.
            const int roll = int(rng() % 20);
            if (!down[id] && roll == 0) {
                h->fingerDown(id, Vec2(x(rng), y(rng)));
                down[id] = true;
            } else if (down[id] && roll < 2) {
                h->fingerUp(id);
                down[id] = false;
            } else if (down[id] && roll < 12) {
                h->fingerMove(id, Vec2(x(rng), y(rng)));
            }
        }
        // Fires first at frame 399 and last at 2799, seven clicks in the run.
        if (std::string(GetParam()) == "keyboard" && frame % 400 == 399)
            h->click("Switcher/Row/Pick" + std::to_string(rng() % 3));
        h->frames(1);
        ASSERT_EQ(h->scene().name(), GetParam()) << "the toy stays in its activity (frame " << frame << ")";
        most = std::max(most, h->objectCount());
        mostTweens = std::max(mostTweens, h->engine().tweens().activeCount());
    }
    // The peak is compared, not the final count, so even a temporary extra object fails here.
    EXPECT_LE(most, start) << "nothing is spawned that stays";
    EXPECT_LT(mostTweens, 400u);
    EXPECT_GT(h->count("sound.play"), 5u) << "the fingers did play the toy";
}

INSTANTIATE_TEST_SUITE_P(Scenes, MusicSoak, testing::Values("piano", "xylophone", "keyboard", "musicbuttons", "bell"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
