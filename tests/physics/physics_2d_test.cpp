// The 2D world: forces move canvas bodies, positions come back in pixels.
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics_2d_world.hpp"
#include "engine/physics/rigid_body_2d.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

struct ShotCase {
    const char* name;
    const char* settings;  // scene-file keys
    float canvasScale;     // the screen's pixels per canvas unit
    float unitsPerStep;    // rise in canvas units in the second step after the shot
};

class Shots2D : public PhysicsTest, public testing::WithParamInterface<ShotCase> {};

// A ball gun's shot: 800 N for one step on 1 kg gives 16 m/s, 0.32 m a step.
// The ball lives under a canvas whose scale follows the screen; it flies the
// same in canvas units on every screen.
TEST_P(Shots2D, ForceMovesBodyAndPositionIsWrittenBack) {
    const ShotCase& k = GetParam();
    startJson(std::string("{") + k.settings + R"("objects": [{"name": "Canvas", "scale": )" +
              std::to_string(k.canvasScale) + R"(, "children": [
        {"name": "Ball", "position": [100, 200, 7],
         "components": [{"type": "circle_collider_2d", "radius": 20},
                        {"type": "rigid_body_2d", "gravityScale": 0}]}]}]})");
    Object& ball = h->object("Canvas/Ball");
    ball.get<RigidBody2D>()->addForce({0, 800}, ForceMode2D::Force);
    steps(1);
    EXPECT_NEAR(ball.get<RigidBody2D>()->velocity().y, 16, 1e-3f);
    const Vec3 local1 = ball.transform().localPosition(), world1 = ball.transform().position();
    steps(1);
    const Vec3 local2 = ball.transform().localPosition(), world2 = ball.transform().position();
    EXPECT_NEAR(local2.y - local1.y, k.unitsPerStep, 1e-2f);
    EXPECT_NEAR(world2.y - world1.y, k.unitsPerStep * k.canvasScale, 1e-2f) << "on the screen";
    EXPECT_NEAR(local2.x, 100, 1e-3f);
    EXPECT_NEAR(local2.z, 7, 1e-4f);
    EXPECT_NEAR(ball.get<RigidBody2D>()->velocity().y, 16, 1e-3f) << "the force lasted one step";
}

INSTANTIATE_TEST_SUITE_P(Scales, Shots2D,
                         testing::Values(ShotCase{"Default", "", 1, 32},
                                         ShotCase{"FiftyUnitsAMetre", R"("pixels_per_metre": 50,)", 1, 16},
                                         ShotCase{"SmallerScreen", "", 0.5f, 32}),
                         [](const testing::TestParamInfo<ShotCase>& i) { return std::string(i.param.name); });

using Physics2DTest = PhysicsTest;

TEST_F(Physics2DTest, BallFallsOntoAStaticBoxAndRests) {
    startJson(R"({"objects": [
        {"name": "Canvas", "children": [
            {"name": "Shelf", "position": [0, 100, 0], "rotation": [0, 0, 0],
             "components": [{"type": "box_collider_2d", "size": [400, 40]}]},
            {"name": "Ball", "position": [30, 500, 0],
             "components": [{"type": "circle_collider_2d", "radius": 25}, {"type": "rigid_body_2d"}]}]}]})");
    seconds(3);
    const Vec3 p = h->object("Canvas/Ball").transform().position();
    // The shelf's top is at 120 px; the ball's centre one radius above it.
    EXPECT_NEAR(p.y, 145, 1.5f);
    EXPECT_NEAR(p.x, 30, 0.5f);
}

TEST_F(Physics2DTest, KinematicBodyFollowsItsTransformAndPushes) {
    startJson(R"({"gravity_2d": [0, 0], "objects": [
        {"name": "Paddle", "position": [0, 0, 0],
         "components": [{"type": "box_collider_2d", "size": [20, 200]}, {"type": "rigid_body_2d", "kinematic": true}]},
        {"name": "Ball", "position": [100, 0, 0],
         "components": [{"type": "circle_collider_2d", "radius": 20}, {"type": "rigid_body_2d"}]}]})");
    Object& paddle = h->object("Paddle");
    for (int i = 1; i <= 50; ++i) {
        paddle.transform().setPosition({4.0f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    EXPECT_NEAR(paddle.transform().position().x, 200, 1e-3f);
    // Pushed ahead of the paddle's face at x = 210, a radius away.
    EXPECT_GT(h->object("Ball").transform().position().x, 225);
}

TEST_F(Physics2DTest, BodyAddedAtRunTimeTakesTheCollidersOfItsObject) {
    startJson(R"({"objects": [
        {"name": "Ball", "position": [0, 1000, 0], "components": [{"type": "circle_collider_2d"}]}]})");
    steps(5);
    Object& ball = h->object("Ball");
    EXPECT_EQ(ball.transform().position().y, 1000);
    auto* body = ball.add<RigidBody2D>();
    EXPECT_EQ(ball.get<Collider2D>()->attachedRigidBody(), body);
    steps(25);
    // Semi-implicit Euler, 100 px per metre.
    EXPECT_NEAR(ball.transform().position().y, 1000 - 100 * 9.81f * kStep * kStep * 25 * 26 / 2, 0.05f);
}

}  // namespace
}  // namespace fb::test
