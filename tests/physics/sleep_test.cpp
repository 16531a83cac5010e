// Loose pieces that have come to rest fall asleep, so a settled pile costs
// next to nothing a step; a ball still rolling slowly stays awake.
#include <algorithm>
#include <cstdint>

#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

class Sleeping : public PhysicsTest {};

TEST_F(Sleeping, APileOfBoxesComesToRest) {
    std::vector<Object*> pile;
    start([&](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, Role::Static, {20, 1, 20});
        for (int i = 0; i < 40; ++i) {
            // Ten layers of four, dropped a little apart so that they tumble into a heap.
            const Vec3 at(0.3f * static_cast<float>(i % 4) - 0.45f, 0.3f + 0.35f * static_cast<float>(i / 4),
                          0.27f * static_cast<float>(i % 3));
            Object& b = box(s, "B" + std::to_string(i), at, Role::Dynamic, Vec3(0.3f));
            b.get<RigidBody>()->setUseGravity(true);
            pile.push_back(&b);
        }
    });
    seconds(8);
    int asleep = 0;
    for (Object* b : pile) asleep += b->get<RigidBody>()->isSleeping();
    EXPECT_EQ(asleep, 40);
}

// How a heap settles depends on how it fell: a box left teetering on an edge
// keeps the heap awake until it stops. Forty boxes of one collider each, dropped
// in ten slightly different ways, must all be asleep within fifteen seconds.
TEST_F(Sleeping, AHeapOfFortyBoxesSleepsWithinFifteenSecondsHoweverItFell) {
    constexpr int kLayouts = 10;
    constexpr float kBound = 15;
    for (int layout = 0; layout < kLayouts; ++layout) {
        log.clear();
        std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(layout + 1);
        const auto jitter = [&state] {  // in [-0.5, 0.5)
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
        };
        std::vector<RigidBody*> heap;
        start([&](Scene& s) {
            box(s, "Floor", {0, -0.5f, 0}, Role::Static, {20, 1, 20});
            for (int i = 0; i < 40; ++i) {
                const Vec3 at(0.3f * static_cast<float>(i % 4) - 0.45f + 0.05f * jitter(),
                              0.3f + 0.35f * static_cast<float>(i / 4), 0.27f * static_cast<float>(i % 3) + 0.05f * jitter());
                Object& b = box(s, "B" + std::to_string(i), at, Role::Dynamic, Vec3(0.3f));
                b.transform().setEulerAngles({20 * jitter(), 20 * jitter(), 20 * jitter()});
                b.get<RigidBody>()->setUseGravity(true);
                heap.push_back(b.get<RigidBody>());
            }
        });
        int awake = 0;
        float at = 0;
        for (; at < kBound; at += kStep) {
            steps(1);
            awake = static_cast<int>(std::count_if(heap.begin(), heap.end(), [](RigidBody* b) { return !b->isSleeping(); }));
            if (awake == 0) break;
        }
        EXPECT_EQ(awake, 0) << "layout " << layout << ": " << awake << " of 40 still awake after " << kBound << " s";
    }
}

TEST_F(Sleeping, ASlowlyRollingBallStaysAwake) {
    Object* ball_ = nullptr;
    start([&](Scene& s) {
        box(s, "Floor", {0, -0.5f, 0}, Role::Static, {200, 1, 200});
        ball_ = &ball(s, "Ball", {0, 0.25f, 0}, Role::Dynamic, 0.25f);
        ball_->get<RigidBody>()->setUseGravity(true);
        ball_->get<RigidBody>()->setAngularDrag(0);
        ball_->get<RigidBody>()->setVelocity({0.15f, 0, 0});
    });
    seconds(4);
    EXPECT_FALSE(ball_->get<RigidBody>()->isSleeping());
    EXPECT_GT(ball_->transform().position().x, 0.4f);
}

}  // namespace
}  // namespace fb::test
