// Trigger hooks: who meets whom, in what order, and what hooks may do.
#include "engine/physics/collider.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

// ---- which pairs trigger -------------------------------------------------------

struct PairCase {
    Role mover, standing;
    bool triggers;
};

std::string pairName(const testing::TestParamInfo<PairCase>& info) {
    std::string n = std::string(roleName(info.param.mover)) + " into " + roleName(info.param.standing);
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
}

class TriggerPairs : public PhysicsTest, public testing::WithParamInterface<PairCase> {};

// The mover is carried across the standing one by hand, 0.1 m a step, the way
// a drag moves a knife; static and kinematic objects follow their transforms.
TEST_P(TriggerPairs, EnterOnceStayEveryStepExitOnce) {
    const PairCase& k = GetParam();
    Object* mover = nullptr;
    start([&](Scene& s) {
        mover = &box(s, "Mover", {-3, 0, 0}, k.mover);
        record(*mover);
        record(box(s, "Standing", {0, 0, 0}, k.standing));
    });
    for (int i = 0; i < 60; ++i) {
        mover->transform().setPosition({-3 + 0.1f * static_cast<float>(i + 1), 0, 0});
        steps(1);
    }
    if (!k.triggers) {
        EXPECT_TRUE(log.empty()) << log.size() << " hooks, the first " << static_cast<int>(log[0].hook);
        return;
    }
    for (const char* self : {"Mover", "Standing"}) {
        SCOPED_TRACE(self);
        const auto enters = calls(self, Hook::Enter), stays = calls(self, Hook::Stay), exits = calls(self, Hook::Exit);
        ASSERT_EQ(enters.size(), 1u);
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_EQ(count(self, Hook::Collision), 0u);
        // Overlapping from about x = -1 to x = +1: some twenty steps.
        EXPECT_GE(stays.size(), 17u);
        EXPECT_LE(stays.size(), 23u);
        // Stays fill exactly the steps between the enter and the exit.
        EXPECT_EQ(stays.front().step, enters[0].step + 1);
        for (std::size_t i = 1; i < stays.size(); ++i) EXPECT_EQ(stays[i].step, stays[i - 1].step + 1);
        EXPECT_EQ(exits[0].step, stays.back().step + 1);
    }
    EXPECT_EQ(calls("Mover", Hook::Enter)[0].other, "Standing");
    EXPECT_EQ(calls("Standing", Hook::Enter)[0].other, "Mover");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerPairs,
    testing::Values(PairCase{Role::Kinematic, Role::StaticTrigger, true},
                    // a trigger moved by a drag, without a body, meets a body
                    PairCase{Role::StaticTrigger, Role::Kinematic, true},
                    PairCase{Role::KinematicTrigger, Role::Kinematic, true},
                    PairCase{Role::KinematicTrigger, Role::KinematicTrigger, true},
                    PairCase{Role::Kinematic, Role::Kinematic, false},
                    PairCase{Role::StaticTrigger, Role::Static, false},
                    PairCase{Role::StaticTrigger, Role::StaticTrigger, false},
                    PairCase{Role::Kinematic, Role::Static, false}),
    pairName);

// ---- a dynamic body falling through a trigger ------------------------------------

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, DynamicBodyFallsThroughTriggerUnhindered) {
    Object* ballObject = nullptr;
    start([&](Scene& s) {
        record(box(s, "Gate", {0, 0, 0}, Role::StaticTrigger));
        ballObject = &ball(s, "Ball", {0, 2, 0}, Role::Dynamic, 0.25f);
        ballObject->get<RigidBody>()->setUseGravity(true);
        record(*ballObject);
    });
    seconds(1.2f);
    EXPECT_EQ(count("Gate", Hook::Enter, "Ball"), 1u);
    EXPECT_EQ(count("Ball", Hook::Enter, "Gate"), 1u);
    EXPECT_EQ(count("Gate", Hook::Exit, "Ball"), 1u);
    EXPECT_EQ(count("Ball", Hook::Exit, "Gate"), 1u);
    // The ball's bottom meets the gate's top after 1.25 m of fall; its top
    // leaves the gate's bottom after 2.75 m.
    const auto enter = calls("Gate", Hook::Enter)[0].step, exit = calls("Gate", Hook::Exit)[0].step;
    EXPECT_NEAR(static_cast<double>(enter) * kStep, std::sqrt(2 * 1.25 / 9.81), 0.05);
    EXPECT_NEAR(static_cast<double>(exit) * kStep, std::sqrt(2 * 2.75 / 9.81), 0.05);
    // A trigger pushes nothing: still in free fall.
    const float t = static_cast<float>(world().stepCount()) * kStep;
    EXPECT_NEAR(ballObject->get<RigidBody>()->velocity().y, -9.81f * t, 0.05f);
}

// ---- leaving without moving ---------------------------------------------------------

struct LeaveCase {
    const char* name;
    std::function<void(Scene&, Object&)> act;
    std::size_t exitsToGate, exitsToBlock;
    std::size_t staysToGate;  // two before the change, and one more while a removal waits for the frame's end
};

class TriggerLeave : public PhysicsTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerLeave, ExitFollowsDisableButNotDestroy) {
    const LeaveCase& k = GetParam();
    start([&](Scene& s) {
        record(box(s, "Gate", {0, 0, 0}, Role::StaticTrigger, Vec3(2)));
        record(box(s, "Block", {0, 0, 0}, Role::Kinematic, Vec3(0.5f)));
    });
    steps(3);
    ASSERT_EQ(count("Gate", Hook::Enter), 1u);
    k.act(scene(), *scene().findPath("Block"));
    steps(3);
    EXPECT_EQ(count("Gate", Hook::Exit), k.exitsToGate);
    EXPECT_EQ(count("Block", Hook::Exit), k.exitsToBlock);
    // Nothing but the one enter, the stays before the change and the exits.
    EXPECT_EQ(count("Gate", Hook::Stay), k.staysToGate);
    EXPECT_EQ(count("Gate", Hook::Enter), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerLeave,
    testing::Values(
        LeaveCase{"ColliderDisabled", [](Scene&, Object& b) { b.get<Collider>()->setEnabled(false); }, 1, 1, 2},
        // an inactive object's behaviours hear nothing
        LeaveCase{"ObjectDeactivated", [](Scene&, Object& b) { b.setActive(false); }, 1, 0, 2},
        // the step before the frame's end still sees the doomed block, but says nothing of it
        LeaveCase{"ObjectDestroyed", [](Scene& s, Object& b) { s.destroy(&b); }, 0, 0, 2},
        // two static colliders never meet, so losing the body parts them
        LeaveCase{"BodyRemoved", [](Scene&, Object& b) { b.removeComponent(b.get<RigidBody>()); }, 1, 1, 3}),
    [](const testing::TestParamInfo<LeaveCase>& i) { return std::string(i.param.name); });

TEST_F(TriggerTest, ReenabledColliderEntersAgain) {
    start([&](Scene& s) {
        record(box(s, "Gate", {0, 0, 0}, Role::StaticTrigger, Vec3(2)));
        record(box(s, "Block", {0, 0, 0}, Role::Kinematic, Vec3(0.5f)));
    });
    steps(2);
    Collider* c = scene().findPath("Block")->get<Collider>();
    c->setEnabled(false);
    steps(2);
    c->setEnabled(true);
    steps(2);
    EXPECT_EQ(count("Gate", Hook::Enter), 2u);
    EXPECT_EQ(count("Gate", Hook::Exit), 1u);
}

// ---- hooks that change the scene ---------------------------------------------------

// A knife sweeps through a row of pieces and destroys each one it enters; the
// pieces hear of the knife in the same step and never again.
TEST_F(TriggerTest, DestroyingTheOtherInsideEnterIsSafe) {
    Object* knife = nullptr;
    start([&](Scene& s) {
        knife = &box(s, "Knife", {-2, 0, 0}, Role::KinematicTrigger, {0.2f, 2, 2});
        for (int i = 0; i < 5; ++i) record(box(s, "Piece" + std::to_string(i), {0.3f * static_cast<float>(i), 0, 0}, Role::Kinematic, Vec3(0.3f)));
        record(*knife).whenEntered = [](ContactRecorder& self, Collider& other) { self.destroy(&other.object()); };
    });
    for (int i = 0; i < 40; ++i) {
        knife->transform().setPosition({-2 + 0.1f * static_cast<float>(i + 1), 0, 0});
        steps(1);
    }
    EXPECT_EQ(count("Knife", Hook::Enter), 5u);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Piece" + std::to_string(i);
        EXPECT_EQ(h->tryObject(name), nullptr) << name;
        EXPECT_EQ(count(name, Hook::Enter), 1u) << name;
        EXPECT_EQ(count(name, Hook::Stay) + count(name, Hook::Exit), 0u) << name;
    }
    EXPECT_EQ(count("Knife", Hook::Stay) + count("Knife", Hook::Exit), 0u);
    EXPECT_EQ(world().raycast({{0, 5, 0}, {0, -1, 0}}), std::nullopt);
}

// The knife lands on three pieces at once and destroys itself in its first
// enter: the pairs of that step that are still to come are skipped.
TEST_F(TriggerTest, DestroyingItselfSkipsTheRestOfTheStep) {
    start([&](Scene& s) {
        for (int i = 0; i < 3; ++i) record(box(s, "Piece" + std::to_string(i), {0.4f * static_cast<float>(i), 0, 0}, Role::Kinematic, Vec3(0.3f)));
        record(box(s, "Knife", {0.4f, 0, 0}, Role::KinematicTrigger, {1.5f, 1, 1})).whenEntered =
            [](ContactRecorder& self, Collider&) { self.destroy(&self.object()); };
    });
    steps(3);
    EXPECT_EQ(count("Knife", Hook::Enter), 1u);
    std::size_t piecesEntered = 0;
    for (int i = 0; i < 3; ++i) piecesEntered += count("Piece" + std::to_string(i), Hook::Enter);
    EXPECT_EQ(piecesEntered, 1u);
    EXPECT_EQ(h->tryObject("Knife"), nullptr);
}

// The soap toy's cut: the knife's enter hook lets the kinematic piece fall,
// knocks it down with an impulse and retags it so that it counts once.
TEST_F(TriggerTest, EnterHookTurnsKinematicPiecesDynamic) {
    Object* knife = nullptr;
    int counted = 0;
    start([&](Scene& s) {
        knife = &box(s, "Knife", {0, 2, 0}, Role::KinematicTrigger, {2, 0.1f, 2});
        for (int i = 0; i < 4; ++i) {
            Object& piece = box(s, "Piece" + std::to_string(i), {0.5f * static_cast<float>(i) - 0.75f, 0, 0}, Role::Kinematic, Vec3(0.4f));
            piece.setTag("soap");
        }
        record(*knife).whenEntered = [&counted](ContactRecorder&, Collider& other) {
            if (other.object().tag() != "soap") return;
            RigidBody* body = other.attachedRigidBody();
            body->setKinematic(false);
            body->setUseGravity(true);
            body->addForce({0, -1, 0}, ForceMode::Impulse);
            other.object().setTag("hitsoap");
            ++counted;
        };
    });
    for (int i = 0; i < 30; ++i) {
        knife->transform().setPosition({0, 2 - 0.1f * static_cast<float>(i + 1), 0});
        steps(1);
    }
    EXPECT_EQ(counted, 4);
    for (int i = 0; i < 4; ++i) {
        Object& piece = h->object("Piece" + std::to_string(i));
        EXPECT_EQ(piece.tag(), "hitsoap");
        EXPECT_FALSE(piece.get<RigidBody>()->isKinematic());
        // Knocked down at 1 m/s (mass 1) and falling since.
        EXPECT_LT(piece.transform().position().y, -0.2f);
        EXPECT_LT(piece.get<RigidBody>()->velocity().y, -1.5f);
    }
}

// The pipe toy's cut: the knife's enter hook gives the static part a body of
// its own, knocks it away and hands the pipe to a tray, all mid-dispatch.
TEST_F(TriggerTest, EnterHookAddsABodyAndReparents) {
    Object *knife = nullptr, *part = nullptr, *tray = nullptr;
    start([&](Scene& s) {
        tray = s.create("Tray");
        Object* pipe = s.create("Pipe");
        part = &box(s, "Part", {0, 0, 0}, Role::Static, {0.4f, 0.4f, 0.4f}, pipe);
        part->setTag("pipe");
        record(*part);
        // Two static colliders never meet: the knife carries a kinematic body.
        knife = &box(s, "Knife", {0, 2, 0}, Role::KinematicTrigger, {1, 0.05f, 1});
        record(*knife).whenEntered = [tray](ContactRecorder&, Collider& other) {
            if (other.object().tag() != "pipe") return;
            other.object().add<RigidBody>()->addForce({0, 0, -7.5f}, ForceMode::Impulse);
            other.object().setTag("hitpipe");
            other.transform().parent()->setParent(&tray->transform(), true);
        };
    });
    for (int i = 0; i < 30; ++i) {
        knife->transform().setPosition({0, 2 - 0.1f * static_cast<float>(i + 1), 0});
        steps(1);
    }
    EXPECT_EQ(count("Knife", Hook::Enter, "Part"), 1u);
    EXPECT_EQ(count("Part", Hook::Enter, "Knife"), 1u);
    EXPECT_EQ(part->tag(), "hitpipe");
    EXPECT_EQ(part->transform().parent()->parent(), &tray->transform());
    ASSERT_NE(part->get<RigidBody>(), nullptr);
    // 7.5 m/s away along -z from the step after the cut, falling meanwhile.
    EXPECT_NEAR(part->get<RigidBody>()->velocity().z, -7.5f, 1e-3f);
    EXPECT_LT(part->transform().position().z, -1.5f);
    EXPECT_LT(part->transform().position().y, -0.1f);
}

}  // namespace
}  // namespace fb::test
