// Every ball toy played by a few thousand frames of seeded random fingers
// (kept below the home bar): the scene's object count must not keep growing.
#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/balls/ball_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

struct Soak {
    const char* scene;
    std::size_t allowance;  // objects a scene may add over its start while played (balls in flight)
    const char* hold = nullptr;  // a hold control pressed and let go at random too
};

class BallSoak : public ::testing::TestWithParam<Soak> {};

TEST_P(BallSoak, RandomFingersKeepTheObjectCountBounded) {
    auto h = Harness::scene(GetParam().scene);
    h->frames(1);
    const std::size_t atStart = h->objectCount();
    Random rng(7);
    bool down[3] = {false, false, false};
    constexpr int kFrames = 4800;
    std::size_t firstHalf = 0, secondHalf = 0;
    for (int f = 0; f < kFrames; ++f) {
        // Finger 0 is the pointer: while a hold control is played it holds that control.
        for (int id = GetParam().hold ? 1 : 0; id < 3; ++id) {
            const float roll = rng.value();
            const Vec2 at(rng.range(0.0f, 1080.0f), rng.range(0.0f, 1650.0f));
            if (!down[id] && roll < 0.04f) {
                h->fingerDown(id, at);
                down[id] = true;
            } else if (down[id] && roll < 0.3f) {
                h->fingerMove(id, at);
            } else if (down[id] && roll < 0.36f) {
                h->fingerUp(id);
                down[id] = false;
            }
        }
        if (const char* hold = GetParam().hold; hold && f % 120 == 0) {
            if (f % 240 == 0) h->press(hold);
            else h->release(hold);
        }
        h->frames(1);
        const std::size_t n = h->objectCount();
        (f < kFrames / 2 ? firstHalf : secondHalf) = std::max(f < kFrames / 2 ? firstHalf : secondHalf, n);
    }
    if (GetParam().hold) EXPECT_GT(h->count("clone"), 300u) << "the hold control fired";
    EXPECT_EQ(h->scene().name(), GetParam().scene) << "the fingers stayed in the toy";
    EXPECT_GE(h->engine().frameCount(), static_cast<std::uint64_t>(kFrames));
    EXPECT_LE(std::max(firstHalf, secondHalf), atStart + GetParam().allowance);
    EXPECT_LE(secondHalf, firstHalf + GetParam().allowance / 4 + 1) << "no growth as play goes on";
}

INSTANTIATE_TEST_SUITE_P(Scenes, BallSoak,
                         ::testing::Values(Soak{"bowling", 0}, Soak{"throw", 4}, Soak{"ballgun", 120, "Canvas/Fire"},
                                           Soak{"balldrop", 40}),
                         [](const auto& i) { return std::string(i.param.scene); });

}  // namespace
