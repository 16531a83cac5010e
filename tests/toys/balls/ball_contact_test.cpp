// The bowling ball's contacts in a small lane of its own: the rattle of a pin
// it meets, the end of the round it asks for from the ground or the pit, and
// the new game that PlayMenu starts.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/balls/ball_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// A ball over a floor; a pin (fixed in place) ahead of it, a pit volume
// further on. Nothing here is "Ground" unless a test says so.
std::string lane(const std::string& floorTag) {
    return R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -4], "rotation": [-10, 180, 0],
       "components": [{"type": "camera"}]},
      {"name": "Floor", "tag": ")" + floorTag + R"(", "position": [0, -0.1, 5],
       "components": [{"type": "box_collider", "size": [4, 0.2, 20]}]},
      {"name": "Pin", "tag": "pins", "position": [0, 0.3, 3],
       "components": [{"type": "box_collider", "size": [0.3, 0.6, 0.3]}, {"type": "rigid_body", "kinematic": true}]},
      {"name": "Pit", "tag": "Finish", "position": [0, 0.2, 9],
       "components": [{"type": "box_collider", "size": [4, 0.8, 3], "trigger": true}]},
      {"name": "Bowling Ball", "position": [0, 0.2, 0],
       "components": [{"type": "sphere_collider", "radius": 0.2}, {"type": "rigid_body", "mass": 12}],
       "behaviours": [{"type": "Ball", "hitS": "@Hit", "manager": "@GameManager", "mys": "pins"}]},
      {"name": "Hit", "components": [{"type": "sound", "clip": "pins"}]},
      {"name": "GameManager", "behaviours": [{"type": "GameManager", "roundOverCanvas": "@Canvas/Round",
        "roundOverText": "@Canvas/Round", "gameOverCanvas": "@Canvas/Over", "gameOverText": "@Canvas/Over"}]},
      {"name": "Canvas", "components": [{"type": "canvas"}], "children": [
        {"name": "Round", "components": [{"type": "rect"}, {"type": "text"}]},
        {"name": "Over", "components": [{"type": "rect"}, {"type": "text"}]}]}]})";
}

class BallContacts : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h;
    void open(const std::string& floorTag = "Untagged") {
        game_vibrate(true);
        HarnessOptions o;
        o.prefs = {{"Score", 0}, {"Chances", 3}};
        h = Harness::json(lane(floorTag), o);
        h->frames(2);
    }
    static void game_vibrate(bool on) { game::Home::isVibrate = on; }
    RigidBody& ball() { return h->component<RigidBody>("Bowling Ball"); }
    int count() { return stateOf(*h, "Bowling Ball", "Ball", "count").get<int>(); }
};

TEST_F(BallContacts, APinStruckTwiceRattlesAndPulsesOnlyTheFirstTime) {
    open();
    ball().setVelocity({0, 0, 4});
    h->frames(60);
    ASSERT_EQ(h->object("Pin").tag(), "hitPin");
    ball().movePosition({0, 0.2f, 1.5f});
    ball().setVelocity({0, 0, 4});
    h->frames(60);
    EXPECT_EQ(h->count("sound.oneshot"), 1u);
    const auto pulses = h->events("haptic.impact");
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(pulses[0]["style"], "light");
}

TEST_F(BallContacts, WithVibrationOffThePinRattlesWithoutAPulse) {
    open();
    game_vibrate(false);
    ball().setVelocity({0, 0, 4});
    h->frames(60);
    EXPECT_EQ(h->count("sound.oneshot"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 0u);
}

// Resting in the pit for many steps asks for the end of the round once; the
// round ends five seconds after the ball came in.
TEST_F(BallContacts, RestingInThePitEndsTheRoundOnceFiveSecondsAfterComingIn) {
    open();
    ball().movePosition({0, 0.2f, 9});
    h->frames(1);
    const std::uint64_t in = h->engine().frameCount();
    h->frames(static_cast<int>(6.0f / h->dt()));
    EXPECT_EQ(count(), 1) << "one Respawn call acted, no more were waiting";
    ASSERT_EQ(countLogLines(*h, "jwor"), 1u);
    const auto sets = h->events("prefs.set");
    ASSERT_FALSE(sets.empty());
    EXPECT_NEAR(sets[0]["t"].get<double>() - static_cast<double>(in) * h->dt(), 5.0, 0.1);
}

TEST_F(BallContacts, EveryTouchOfTheGroundAsksButOnlyTheFirstCallEndsTheRound) {
    open("Ground");
    for (int i = 0; i < 3; ++i) {
        ball().setVelocity({0, 2, 0});  // hops: a new contact with the ground each time
        h->frames(30);
    }
    h->frames(static_cast<int>(2.9f / h->dt()));  // short of the reload two seconds after the round ends
    EXPECT_GE(count(), 3) << "each contact scheduled its own call";
    EXPECT_EQ(countLogLines(*h, "jwor"), 1u);
    EXPECT_EQ(h->count("prefs.set"), 1u) << "one Score, the reload's Chances comes 2 s later";
}

TEST(PlayMenu, ANewGameResetsTheTotalAndGivesThreeChances) {
    HarnessOptions o;
    o.prefs = {{"Score", 41}, {"Chances", -7}};
    auto h = Harness::json(R"({"objects": [{"name": "Menu", "behaviours": [{"type": "PlayMenu"}]}]})", o);
    h->frames(1);
    EXPECT_EQ(h->prefs().getInt("Score"), 0);
    EXPECT_EQ(h->prefs().getInt("Chances"), 3);
}

}  // namespace
