// A trigger moved far in one step meets everything along its way, once, and
// nothing off its way.
#include "engine/physics/collider.hpp"
#include "tests/physics/physics_fixture.hpp"

namespace fb::test {
namespace {

struct JumpCase {
    Role blade, pieces;
};

class TriggerJump : public PhysicsTest, public testing::WithParamInterface<JumpCase> {
protected:
    // Ten thin pieces in a row along x, 0.5 apart, and a thin blade left of them.
    Object* blade = nullptr;
    void build(Role bladeRole, Role pieceRole) {
        start([&](Scene& s) {
            blade = &box(s, "Blade", {-1, 0, 0}, bladeRole, {0.05f, 1, 1});
            for (int i = 0; i < 10; ++i)
                record(box(s, "P" + std::to_string(i), {0.5f * static_cast<float>(i), 0, 0}, pieceRole,
                           {0.1f, 0.5f, 0.5f}));
        });
    }
};

TEST_P(TriggerJump, EveryPieceCrossedInOneStepIsEnteredOnceAndLeft) {
    build(GetParam().blade, GetParam().pieces);
    steps(1);
    blade->transform().setPosition({6, 0, 0});  // across all ten in one step
    steps(3);
    for (int i = 0; i < 10; ++i) {
        const std::string p = "P" + std::to_string(i);
        EXPECT_EQ(count(p, Hook::Enter, "Blade"), 1u) << p;
        EXPECT_EQ(count(p, Hook::Exit, "Blade"), 1u) << p;
    }
}

std::string jumpName(const testing::TestParamInfo<JumpCase>& info) {
    std::string n = std::string(roleName(info.param.blade)) + " over " + roleName(info.param.pieces);
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, TriggerJump,
                         testing::Values(JumpCase{Role::StaticTrigger, Role::Kinematic},
                                         JumpCase{Role::StaticTrigger, Role::Dynamic},
                                         JumpCase{Role::KinematicTrigger, Role::Kinematic},
                                         JumpCase{Role::KinematicTrigger, Role::Static}),
                         jumpName);

TEST_F(TriggerJump, APathBesideThePiecesMeetsNone) {
    build(Role::StaticTrigger, Role::Kinematic);
    blade->transform().setPosition({-1, 2, 0});
    steps(1);
    blade->transform().setPosition({6, 2, 0});  // parallel to the row, 2 m above it
    steps(2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(count("P" + std::to_string(i), Hook::Enter), 0u) << i;
}

TEST_F(TriggerJump, StaticPiecesWithoutABodyAreNotMet) {
    // The trigger rule holds for swept contacts too: a body must take part.
    build(Role::StaticTrigger, Role::Static);
    steps(1);
    blade->transform().setPosition({6, 0, 0});
    steps(2);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(count("P" + std::to_string(i), Hook::Enter), 0u) << i;
}

TEST_F(TriggerJump, ATurningArmMeetsWhatItsArcPassesAndNothingElse) {
    Object* arm = nullptr;
    start([&](Scene& s) {
        // An arm from the pivot out to x = 2, turning about z.
        Object& pivot = *s.create("Pivot");
        arm = &box(s, "Arm", {1, 0, 0}, Role::StaticTrigger, {2, 0.1f, 0.5f}, &pivot);
        record(box(s, "Above", {0, 1.5f, 0}, Role::Kinematic, {0.1f, 0.1f, 0.3f}));   // at 90°
        record(box(s, "Below", {0, -1.5f, 0}, Role::Kinematic, {0.1f, 0.1f, 0.3f}));  // at 270°
    });
    steps(1);
    Object& pivot = h->object("Pivot");
    pivot.transform().setLocalEulerAngles({0, 0, 150});  // 0 to 150 the short way, in one step
    steps(2);
    EXPECT_EQ(count("Above", Hook::Enter, "Arm"), 1u);
    EXPECT_EQ(count("Below", Hook::Enter, "Arm"), 0u);
    (void)arm;
}

}  // namespace
}  // namespace fb::test
