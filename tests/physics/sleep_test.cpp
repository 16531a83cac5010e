// Loose pieces that have come to rest fall asleep, so a settled pile costs
// next to nothing a step; a ball still rolling slowly stays awake.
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
