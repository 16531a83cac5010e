// Each squishy scene under a few thousand frames of seeded random fingers:
// what it spawns is bounded, and nothing goes NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/toys/squeeze/squeeze_probe.hpp"
#include "toys/squeeze/MeshDeformerNew.hpp"

using namespace fb;
using namespace fb::test;

namespace {

class SqueezeSoak : public ::testing::TestWithParam<const char*> {};

// Both the scene and the finger generator have fixed seeds, so a failing run can be repeated.
TEST_P(SqueezeSoak, RandomFingersKeepTheSceneBounded) {
    auto h = Harness::scene(GetParam(), {.seed = 42});
    h->frames(1);
    const std::size_t start = h->objectCount();
    std::mt19937 g(1234);
    std::uniform_real_distribution<float> x(0, 1080), y(0, 1700);
    std::uniform_int_distribution<int> act(0, 9);
    // Tracks which fingers touch, so that a press goes only to a lifted finger, and a move or lift
    // only to one that is down.
    bool down[3] = {};
    std::size_t most = start;
    for (int f = 0; f < 3000; ++f) {
        const int id = act(g) % 3;
        // A second draw from 0 to 9 picks the action: two values in ten press, three move, one
        // lifts and four let the frame pass idle.
        switch (act(g)) {
            case 0: case 1:
                if (!down[id]) h->fingerDown(id, Vec2(x(g), y(g)));
                down[id] = true;
                break;
            case 2: case 3: case 4:
                if (down[id]) h->fingerMove(id, Vec2(x(g), y(g)));
                break;
            case 5:
                if (down[id]) h->fingerUp(id);
                down[id] = false;
                break;
            default: break;
        }
        h->frames(1);
        // The peak is taken every frame, because a pile-up that clears before the end would not
        // show in the final count.
        most = std::max(most, h->objectCount());
    }
    // Fingers still down would keep a toy held, so they are lifted before the 200 frames in which
    // spawned objects and tweens run out.
    for (int id = 0; id < 3; ++id)
        if (down[id]) h->fingerUp(id);
    h->frames(200);
    EXPECT_LE(most, start + 200) << "spawned objects pile up";
    EXPECT_LE(h->objectCount(), start + 2) << "everything spawned has gone again";
    EXPECT_LE(h->engine().tweens().activeCount(), 8u);
    h->scene().forEach([](Object& o) {
        if (auto* s = o.get<game::MeshDeformerNew>())
            EXPECT_TRUE(std::isfinite(s->springs().largestDisplacement())) << o.name();
    });
}

INSTANTIATE_TEST_SUITE_P(Scenes, SqueezeSoak,
                         ::testing::Values("fidgetball", "octopus", "squeezeball", "capsule", "pipes", "slime"));

// Scene slips the toys would trip over are refused when the scene loads.
TEST(SqueezeLoadChecks, BadSceneDataIsRefusedWithTheField) {
    struct Case {
        const char* behaviour;
        const char* field;
    };
    // Each case pairs one behaviour with the path of the field that must be named; "/slime/0"
    // points at the first entry of the array.
    const Case cases[] = {
        {R"({"type": "FidgetballScript", "part1": "Burst", "popS": []})", "/popS"},
        {R"({"type": "octopus", "octopus1": "@Plain", "octopus2": "@Plain", "squishS": "@Snd"})", "/octopus1"},
        {R"({"type": "ballPress", "ball": "@Plain", "pres_S": "@Snd", "upS": "@Snd"})", "/ball"},
        {R"({"type": "pipeScript", "pipe1": "@Plain", "pipe2": "@Plain", "pipe3": "@Plain"})", "/pipe1"},
        {R"({"type": "slimeScript", "slimeS": "@Snd", "slime": ["@Plain"]})", "/slime/0"},
        {R"({"type": "hitCol1", "popUp": "@Snd"})", "/popUp2"},
        {R"({"type": "capsuleActivity", "hitS": "@Snd"})", "/lowerObj"},
    };
    for (const Case& c : cases) {
        // Burst, Snd and Plain exist in every scene, so the names used by the cases have something
        // to refer to.
        const std::string scene = std::string(R"({
          "templates": {"Burst": {"name": "Burst"}},
          "objects": [
            {"name": "Snd", "components": [{"type": "sound", "clip": "pop1"}]},
            {"name": "Plain", "components": [{"type": "mesh", "generator": "sphere"}, {"type": "box_collider"}]},
            {"name": "Toy", "behaviours": [)") + c.behaviour + "]}]}";
        try {
            Harness::json(scene);
            // Recorded without leaving the loop, so the remaining cases still run. An exception
            // other than LoadError is not caught here and ends the test as a failure.
            ADD_FAILURE() << c.behaviour << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << c.behaviour << ": " << e.what();
        }
    }
}

}  // namespace
