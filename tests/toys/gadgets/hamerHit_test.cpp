// The hammer: a tap brings it down; a target it lands in squashes, knocks and
// pulses, and cannot be hit again until its squash has put it back.
#include <gtest/gtest.h>

#include "engine/anim/animator.hpp"
#include "engine/core/error.hpp"
#include "engine/physics/box_collider.hpp"
#include "tests/support/harness.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Hammer : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("hammer");
    void SetUp() override { h->frames(2); }
    bool armed(int i) { return h->component<BoxCollider>("Target" + std::to_string(i) + "/Friend/Hit").enabled(); }
    bool squashing(int i) { return h->component<Animator>("Target" + std::to_string(i) + "/Friend").enabled(); }
    Vec3 hammer() { return h->object("Hammer").transform().localPosition(); }
    void tap(const std::string& path) { tap(h->screenPoint(path)); }
    void tap(Vec2 p) {
        h->fingerDown(0, p);
        h->frames(1);
        h->fingerUp(0);
        h->frames(1);
    }
};

}  // namespace

TEST_F(Hammer, AHitSquashesTheTargetUntilItIsBack) {
    tap("Target4/Friend/Body");
    h->frames(2);
    EXPECT_TRUE(squashing(4));
    EXPECT_FALSE(armed(4));
    EXPECT_TRUE(armed(3));
    EXPECT_EQ(h->count("sound.play"), 1u);
    ASSERT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "light");
    // The hammer bounces up and goes back to rest.
    h->frames(40);
    EXPECT_NEAR(glm::length(hammer() - Vec3(3.6f, 2.4f, 5.0f)), 0, 1e-3f);
    // The squash ends at 0.8 s, the settling 0.4 s later: armed again.
    h->frames(40);
    EXPECT_FALSE(squashing(4));
    EXPECT_TRUE(armed(4));
}

TEST_F(Hammer, ATargetBeingResetCannotBeHitAgain) {
    tap("Target0/Friend/Body");
    h->frames(52);  // the squash is over, the settling under way
    ASSERT_FALSE(squashing(0));
    ASSERT_FALSE(armed(0));
    tap("Target0/Friend/Body");
    h->frames(2);
    EXPECT_EQ(h->count("sound.play"), 1u);
}

TEST_F(Hammer, TapsOnTheBoardMoveTheHammerAndTapsOnNothingDoNot) {
    const Vec3 rest = hammer();
    tap(Vec2(10, 1700));  // the backdrop above the board
    EXPECT_EQ(hammer(), rest);
    tap("Board/Front");
    EXPECT_NE(hammer(), rest) << "any collider will do";
    EXPECT_EQ(h->count("sound.play"), 0u);
}

TEST(HammerFile, ATargetWithoutAnAnimatorAboveIsRefused) {
    const std::string scene = R"({"objects": [
        {"name": "Plain", "children": [{"name": "Hit", "components": [{"type": "box_collider", "trigger": true}],
          "behaviours": [{"type": "hamerHit"}]}]}]})";
    try {
        Harness::json(scene);
        ADD_FAILURE() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("animator"), std::string::npos) << e.what();
    }
}
