// The clicking ball and the ball that turns up later, each in a small scene.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// These tests build tiny scenes from JSON text, so nothing but the script under test acts in them.
// One drives a ball into a floor at a set speed and compares the click's loudness and the pulse
// with the expected values. The other starts a delayed clone by hand and checks when and where it
// appears.
struct Contact {
    const char* name;
    float speed;
    double scale;
};

class ClickVolume : public ::testing::TestWithParam<Contact> {};

// A ball falls onto a floor without gravity, at a known speed.
TEST_P(ClickVolume, FollowsTheContactSpeed) {
    // A static flag outlives each harness, so it is set here instead of relying on what an earlier
    // test left.
    game::Home::isVibrate = true;
    auto h = Harness::json(R"({"objects": [
      {"name": "Floor", "components": [{"type": "box_collider", "size": [4, 0.2, 4]}]},
      {"name": "Ball", "position": [0, 0.5, 0],
       "components": [{"type": "sphere_collider", "radius": 0.2}, {"type": "rigid_body", "useGravity": false}],
       "behaviours": [{"type": "Sphere"}]}]})");
    h->frames(1);
    // The gap is 0.2 (0.5 less the radius 0.2 and the floor's top at 0.1), so even at speed 5 the
    // ball lands within three frames.
    h->component<RigidBody>("Ball").setVelocity({0, -GetParam().speed, 0});
    h->frames(30);
    const auto shots = h->events("sound.oneshot");
    ASSERT_GE(shots.size(), 1u);
    EXPECT_EQ(shots[0]["clip"], "click");
    EXPECT_NEAR(shots[0]["scale"].get<double>(), GetParam().scale, 0.01);
    const auto pulses = h->events("haptic.impact");
    ASSERT_EQ(pulses.size(), shots.size());
    EXPECT_EQ(pulses[0]["style"], "soft");
}

// The scale is a tenth of the speed and is not capped at 1.
INSTANTIATE_TEST_SUITE_P(Speeds, ClickVolume,
                         ::testing::Values(Contact{"Five", 5, 0.5}, Contact{"Ten", 10, 1.0},
                                           Contact{"Fifteen", 15, 1.5}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(creatBall, TheDelayedBallTurnsUpOneAndAHalfSecondsAfterItIsStarted) {
    auto h = Harness::json(R"({"templates": {"Spare": {"tag": "ball"}},
      "objects": [{"name": "Maker", "behaviours": [{"type": "creatBall", "ball": "Spare"}]}]})");
    h->frames(30);
    EXPECT_EQ(h->count("clone"), 0u) << "nothing starts it by itself";
    h->call("creatBall", "createBall1");
    h->frames(1);
    const double started = h->engine().time();
    // 90 frames for the delay and two to spare.
    h->frames(static_cast<int>(1.5f / h->dt()) + 2);
    const auto clones = h->events("clone");
    ASSERT_EQ(clones.size(), 1u);
    EXPECT_NEAR(clones[0]["t"].get<double>() - started, 1.5, h->dt() + 1e-6);
    Object* spare = h->scene().findWithTag("ball");
    ASSERT_NE(spare, nullptr);
    EXPECT_LT(glm::distance(spare->transform().position(), Vec3(0, -2.17f, -1.61f)), 1e-5f);
}

}  // namespace
