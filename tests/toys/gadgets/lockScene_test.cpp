// The padlock: the key slides in and is kept, the dial wakes, exactly 90
// opens the shackle, and each open and reset turns it on by 50.
#include <gtest/gtest.h>

#include "engine/core/error.hpp"
#include "engine/ui/ui_dial.hpp"
#include "tests/support/harness.hpp"
#include "toys/gadgets/drag_key.hpp"
#include "toys/gadgets/lockScene.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class Padlock : public ::testing::Test {
protected:
    std::unique_ptr<Harness> h = Harness::scene("lock");
    void SetUp() override {
        game::lockScene::insertkey = true;  // left over from an earlier visit: the start hook clears it
        h->frames(1);
    }
    UIDial& dial() { return h->component<UIDial>("KeyRig/key"); }
    Quat shackle() { return h->object("Lock/Shackle").transform().localRotation(); }
    bool open() { return h->object("Canvas/Reset").activeSelf(); }
    void insert() {
        game::lockScene::insertkey = true;
        h->frames(1);
    }
    void turn(float angle) {
        h->dial("KeyRig/key", angle);
        h->frames(1);
    }
    // Degrees between two orientations.
    static float apart(Quat a, Quat b) {
        return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
    }
};

}  // namespace

TEST_F(Padlock, TheKeySlidInIsKeptAndItsDialWakes) {
    EXPECT_FALSE(game::lockScene::insertkey);
    EXPECT_FALSE(dial().enabled());
    ASSERT_NE(h->object("KeyRig/key").get<game::drag_key>(), nullptr);
    // Drag the key along its slot to the keyhole and a little past it.
    h->fingerDown(0, "KeyRig/key");
    h->frames(1);
    const Vec2 from = h->screenPoint("KeyRig/key"), to = h->screenPoint("Lock/Keyhole");
    for (int i = 1; i <= 12; ++i) {
        h->fingerMove(0, from + (to - from) * (static_cast<float>(i) / 10));
        h->frames(1);
    }
    h->fingerUp(0);
    h->frames(2);
    EXPECT_EQ(h->object("KeyRig/key").get<game::drag_key>(), nullptr) << "the key can no longer be dragged";
    EXPECT_TRUE(dial().enabled());
    EXPECT_FALSE(game::lockScene::insertkey);
}

TEST_F(Padlock, OnlyExactlyNinetyOpensIt) {
    insert();
    dial().setAngle(89.9f);  // turned most of the way, not settled on 90
    h->frames(1);
    EXPECT_FALSE(open());
    EXPECT_EQ(h->count("sound.play"), 0u);
    turn(90);
    EXPECT_TRUE(open());
    EXPECT_EQ(h->count("sound.play"), 1u);
    ASSERT_EQ(h->count("haptic.impact"), 1u);
    EXPECT_EQ(h->events("haptic.impact")[0]["style"], "medium");
    // Turning it to 90 again without a reset does nothing more.
    turn(45);
    turn(90);
    EXPECT_EQ(h->count("sound.play"), 1u);
    EXPECT_EQ(h->count("haptic.impact"), 1u);
}

TEST_F(Padlock, NothingOpensBeforeTheKeyIsIn) {
    dial().setEnabled(true);  // even if the scene let the dial be turned early
    turn(90);
    EXPECT_FALSE(open());
}

TEST_F(Padlock, OpenResetOpenTurnsTheShackleOneHundredAndFiftyDegrees) {
    const Quat rest = shackle();
    insert();
    turn(90);
    h->frames(40);
    EXPECT_NEAR(apart(shackle(), rest * glm::angleAxis(glm::radians(50.0f), Vec3(1, 0, 0))), 0, 0.1f);
    h->call("lockScene", "resetLock");
    h->frames(30);
    EXPECT_FALSE(open());
    EXPECT_FLOAT_EQ(dial().angle(), 0);
    EXPECT_EQ(h->count("sound.play"), 2u);
    EXPECT_EQ(h->count("haptic.impact"), 1u) << "no pulse on reset";
    turn(90);
    h->frames(40);
    EXPECT_NEAR(apart(shackle(), rest * glm::angleAxis(glm::radians(150.0f), Vec3(1, 0, 0))), 0, 0.1f);
}

TEST(PadlockFile, AKeyThatCannotGoInOrTurnIsRefused) {
    struct Case {
        const char* keyParts;
        const char* fault;
    };
    const Case cases[] = {
        {R"("components": [{"type": "dial"}])", "drag_key"},
        {R"("behaviours": [{"type": "drag_key"}])", "dial"},
    };
    for (const Case& c : cases) {
        const std::string scene = std::string(R"({"objects": [
            {"name": "Key", )") + c.keyParts + R"(},
            {"name": "Shackle"}, {"name": "Reset"},
            {"name": "Click", "components": [{"type": "sound", "clip": "lock_click"}]},
            {"name": "Lock", "behaviours": [{"type": "lockScene", "key": "@Key", "uperPart": "@Shackle",
                                             "buttonlock": "@Reset", "lockS": "@Click"}]}]})";
        try {
            Harness::json(scene);
            ADD_FAILURE() << c.keyParts;
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("/key"), std::string::npos) << e.what();
        }
    }
}
