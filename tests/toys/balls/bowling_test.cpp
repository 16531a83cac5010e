// The bowling lane in its own scene file: the press-and-release shot, pins
// that score, the end of the round with its score, chances and reload.
#include <gtest/gtest.h>

#include <climits>

#include "engine/physics/rigid_body.hpp"
#include "engine/ui/ui_text.hpp"
#include "shell/Home.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/balls/ball_probe.hpp"
#include "toys/balls/PinFall.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// Each test opens the lane with chosen stored values, lets the pins settle, and then shoots the
// ball, tips pins or calls the GameManager directly. Outcomes are read from log lines, stored
// values, recorded events and script state. A round runs from the ball meeting the ground, through
// the score being stored three seconds later, to the reload two seconds after that, which takes a
// chance. The last part checks the rule for a fallen pin on bare rotations, without a scene.
class Bowling : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h;

    void SetUp() override { open({{"Score", 5}, {"Chances", 3}}); }
    // Replaces the harness that SetUp made, so an object reference taken before a second call must
    // not be used after it.
    void open(std::vector<std::pair<std::string, PrefsStore::Value>> prefs) {
        HarnessOptions o;
        o.prefs = std::move(prefs);
        h = Harness::scene("bowling", o);
        h->frames(30);  // the pins settle
    }
    RigidBody& ball() { return h->component<RigidBody>("Bowling Ball"); }
    float speedZ() { return ball().velocity().z; }

    // Press on the ball and let go a frame later; returns the largest change
    // of forward speed from one frame to the next over the following frames.
    float shoot() {
        h->mouseDown("Bowling Ball");
        h->frames(1);
        h->mouseUp();
        float before = speedZ(), jump = 0;
        // A physics step is 0.02 s and a frame about 0.0167 s, so some frames contain no step.
        // Watching four frames and keeping the largest change finds the one in which the force
        // acted.
        for (int i = 0; i < 4; ++i) {
            h->frames(1);
            jump = std::max(jump, speedZ() - before);
            before = speedZ();
        }
        return jump;
    }
    // Pins stand at -90° about X, so a rotation of zero is a quarter turn away from upright and
    // counts as fallen.
    void tip(const std::string& pin) {
        // Lying on its side along the lane.
        h->component<RigidBody>(pin).moveRotation(quatFromEuler({0, 0, 0}));
    }
    int currentScore() { return stateOf(*h, "GameManager", "GameManager", "currentScore").get<int>(); }
};

TEST_F(Bowling, APressThatMissesTheBallShootsNothing) {
    h->mouseDown(Vec2(100, 1500));
    h->frames(1);
    h->mouseUp();
    h->frames(30);
    EXPECT_TRUE(h->logLines().empty());
    EXPECT_NEAR(glm::length(ball().velocity()), 0, 0.01f);
    // The press elsewhere did not arm a later release either.
    h->mouseDown(Vec2(100, 1500));
    h->frames(1);
    h->mouseUp();
    h->frames(5);
    EXPECT_EQ(countLogLines(*h, "Boom!!!"), 0u);
}

TEST_F(Bowling, EachShotPushesHarderThanTheOneBefore) {
    // 5000 × 0.02 / 12 is about 8.33, so a change between 8.08 and 8.58 passes.
    const float first = shoot();
    // One step of 5000 N on the 12 kg ball, less a little lane friction.
    EXPECT_NEAR(first, 5000 * 0.02f / 12, 0.25f);
    h->frames(6);
    const float second = shoot();
    // shoot() returns a change of speed, not the speed itself, so what the ball still carries from
    // the first shot does not spoil the ratio of 10000 to 5000.
    EXPECT_NEAR(second / first, 2.0f, 0.06f);
    EXPECT_EQ(countLogLines(*h, "Time to shoot"), 2u);
    EXPECT_EQ(countLogLines(*h, "Boom!!!"), 2u);
    EXPECT_EQ(stateOf(*h, "Bowling Ball", "Ball", "ballForce").get<float>(), 10000);
}

TEST_F(Bowling, APressAndReleaseInOneFrameShootsOnceAtTheFirstForce) {
    // No frame runs between press and release, so the script meets both in the same frame.
    h->mouseDown("Bowling Ball");
    h->mouseUp();
    h->frames(10);
    EXPECT_EQ(countLogLines(*h, "Boom!!!"), 1u);
    EXPECT_EQ(stateOf(*h, "Bowling Ball", "Ball", "ballForce").get<float>(), 5000);
    EXPECT_GT(speedZ(), 5);
}

TEST_F(Bowling, APinThatTipsScoresOnceAndIsClearedAway) {
    tip("Pins/Pin1");
    h->frames(3);
    EXPECT_EQ(h->tryObject("Pins/Pin1"), nullptr);
    EXPECT_EQ(currentScore(), 1);
    // Half a second more would show a pin being counted again after it was cleared.
    h->frames(30);
    EXPECT_EQ(currentScore(), 1);
}

TEST_F(Bowling, UprightPinsScoreNothingWhileTheyStand) {
    h->frames(300);
    EXPECT_EQ(currentScore(), 0);
    EXPECT_EQ(h->scene().findAllWithTag("pins").size(), 10u);
}

TEST_F(Bowling, TheRoundEndsThreeSecondsAfterTheBallMeetsTheGroundThenReloadsWithAChanceLess) {
    for (const char* p : {"Pins/Pin2", "Pins/Pin5", "Pins/Pin9"}) tip(p);
    h->frames(2);
    // Into the gutter.
    ball().movePosition({1.01f, 0.1f, 3});
    h->frames(2);
    // The wait below stops after 400 frames, so a round that never ends fails the size check
    // instead of hanging the test.
    const std::uint64_t met = h->engine().frameCount();
    while (h->count("prefs.set") == 0 && h->engine().frameCount() < met + 400) h->frames(1);
    const auto sets = h->events("prefs.set");
    // Only the score is stored at this point; the chance is taken later, with the reload.
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]["key"], "Score");
    // The stored 5 plus three tipped pins. The round's own screen shows just the 3.
    EXPECT_EQ(sets[0]["value"], 8);
    EXPECT_NEAR(static_cast<double>(h->engine().frameCount() - met) * h->dt(), 3.0, 0.1);
    EXPECT_TRUE(h->object("Canvas/RoundOver").activeSelf());
    EXPECT_EQ(h->component<UIText>("Canvas/RoundOver/Score").text(), "3");
    EXPECT_FALSE(h->object("Canvas/GameOver").activeSelf());
    EXPECT_EQ(countLogLines(*h, "jwor"), 1u);

    h->frames(static_cast<int>(2.0f / h->dt()) + 2);
    EXPECT_EQ(h->prefs().getInt("Chances"), 2);
    const auto loads = h->events("scene.loaded");
    // The first load is the one that opened the scene.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]["name"], "bowling");
    EXPECT_EQ(h->scene().findAllWithTag("pins").size(), 10u) << "a fresh lane";
    EXPECT_FALSE(h->object("Canvas/RoundOver").activeSelf());
}

TEST_F(Bowling, TheLastChanceShowsTheGameOverScreenWithTheTotal) {
    open({{"Score", 12}, {"Chances", 1}});
    tip("Pins/Pin4");
    ball().movePosition({0, -0.5f, 14.3f});  // into the pit
    // Just past the three seconds to the end of the round, and before the reload that would
    // replace the screen. The total is the stored 12 plus one pin.
    h->frames(static_cast<int>(3.2f / h->dt()));
    ASSERT_TRUE(h->object("Canvas/GameOver").activeSelf());
    EXPECT_EQ(h->component<UIText>("Canvas/GameOver/Text").text(), "Game over\nTotal 13");
    h->frames(static_cast<int>(2.1f / h->dt()));
    EXPECT_EQ(h->prefs().getInt("Chances"), 0);
}

TEST_F(Bowling, ChancesAtTheSmallestIntStayThereInsteadOfWrapping) {
    // One less than INT_MIN does not fit in an int, so the count has to stay put.
    open({{"Chances", INT_MIN}});
    h->call("GameManager", "loadLevel");
    h->frames(2);
    EXPECT_EQ(h->prefs().getInt("Chances"), INT_MIN);
}

TEST_F(Bowling, ChancesGoOnFallingBelowZero) {
    // Zero is no floor: a chance is still taken and -1 is stored.
    open({{"Chances", 0}});
    h->call("GameManager", "loadLevel");
    h->frames(2);
    EXPECT_EQ(h->prefs().getInt("Chances"), -1);
}

TEST_F(Bowling, AStrikeDownTheMiddleScoresThePins) {
    shoot();
    // Stops short of the reload, which comes no sooner than five seconds after the ball meets the
    // ground and would set the score back to 0.
    h->frames(static_cast<int>(4.0f / h->dt()));
    EXPECT_GE(currentScore(), 8);
    // One rattle and one pulse at most for each pin the ball touched.
    EXPECT_GE(h->count("haptic.impact"), 1u);
    EXPECT_LE(h->count("haptic.impact"), 10u);
    EXPECT_LE(h->count("sound.oneshot"), h->count("haptic.impact"));
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct PinPose {
    const char* name;
    Quat rotation;
    bool fallen;
};

Quat aboutX(float deg) { return glm::angleAxis(glm::radians(deg), Vec3(1, 0, 0)); }
Quat aboutZ(float deg) { return glm::angleAxis(glm::radians(deg), Vec3(0, 0, 1)); }

class PinPoses : public ::testing::TestWithParam<PinPose> {};

// Pins stand at -90° about X; the test reads the world quaternion.
TEST_P(PinPoses, FallenFollowsTheAuthoredUprightPose) {
    EXPECT_EQ(game::PinFall::fallen(GetParam().rotation), GetParam().fallen);
}

// In the products the right-hand turn acts first: it stands the pin up, then the turn about Z lays
// it over. Ten degrees off upright still stands and 85 degrees off has fallen; the angles between
// are not tested.
INSTANTIATE_TEST_SUITE_P(Poses, PinPoses,
                         ::testing::Values(PinPose{"Upright", aboutX(-90), false},
                                           PinPose{"LeaningTenDegreesDownTheLane", aboutX(-80), false},
                                           PinPose{"LeaningTenDegreesBack", aboutX(-100), false},
                                           PinPose{"AuthoredWithoutATurn", Quat(1, 0, 0, 0), true},
                                           PinPose{"LyingDownTheLane", aboutX(-5), true},
                                           PinPose{"LyingToTheRight", aboutZ(-90) * aboutX(-90), true},
                                           PinPose{"LyingToTheLeft", aboutZ(90) * aboutX(-90), true}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
