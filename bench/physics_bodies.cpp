// Loose pieces dropped in a heap onto a floor and left to settle: the cost of a
// physics step while they tumble, and how soon the settled pile sleeps (a toy
// that spawns dozens to hundreds of pieces pays both).
//
// Counters: tumble_ms_per_step is the CPU cost of a step over the first two
// seconds, while everything is awake and falling; cpu_ms_per_step the average
// over the whole run (up to 20 s, or until all sleep); asleep_after_s the game
// time at which every piece slept (-1: not within 20 s); awake_at_end how many
// were still awake when the run ended.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "engine/app/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/scene.hpp"

namespace {

enum Piece { Box = 0, Marble = 1 };

void BM_LoosePiecesSettling(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto piece = Piece(state.range(1));
    constexpr int kMaxSteps = 1000;   // 20 s of game time
    constexpr int kTumbleSteps = 100;  // the first 2 s
    double stepSeconds = 0, tumbleSeconds = 0, sleptAt = -1;
    int steps = 0, awakeAtEnd = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fb::Engine engine(fb::EngineOptions{.echoLog = false}, fb::Services::recording());
        auto scene = std::make_unique<fb::Scene>(engine, "pieces", -1);
        fb::Scene& s = *scene;
        fb::Object* floor = s.create("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->add<fb::BoxCollider>()->setSize({40, 1, 40});
        std::vector<fb::RigidBody*> bodies;
        // A loose lattice 10 pieces wide and deep, 0.3 m across and 0.45 m apart, each a little turned.
        for (int i = 0; i < count; ++i) {
            fb::Object* o = s.create("piece" + std::to_string(i));
            const int x = i % 10, z = (i / 10) % 10, y = i / 100;
            o->transform().setPosition({0.45f * float(x) - 2.0f, 0.4f + 0.45f * float(y), 0.45f * float(z) - 2.0f});
            o->transform().setEulerAngles({float(i * 37 % 90), float(i * 53 % 90), 0});
            if (piece == Box) o->add<fb::BoxCollider>()->setSize(fb::Vec3(0.3f));
            else o->add<fb::SphereCollider>()->setRadius(0.15f);
            bodies.push_back(o->add<fb::RigidBody>());
        }
        engine.setScene(std::move(scene));
        fb::PhysicsWorld& world = s.system<fb::PhysicsWorld>();
        state.ResumeTiming();

        // Up to 20 s of game time, until every piece sleeps.
        sleptAt = -1;
        const std::clock_t start = std::clock();  // CPU time: the machine may be busy with others
        std::clock_t tumbled = start;
        int n = 0;
        for (; n < kMaxSteps; ++n) {
            world.fixedStep(fb::Engine::kFixedStep);
            if (n + 1 == kTumbleSteps) tumbled = std::clock();
            bool allAsleep = true;
            for (fb::RigidBody* b : bodies) allAsleep = allAsleep && b->isSleeping();
            if (allAsleep) {
                sleptAt = double(n + 1) * fb::Engine::kFixedStep;
                ++n;
                break;
            }
        }
        const std::clock_t end = std::clock();
        stepSeconds += double(end - start) / CLOCKS_PER_SEC;
        tumbleSeconds += double((n >= kTumbleSteps ? tumbled : end) - start) / CLOCKS_PER_SEC;
        steps += n;
        awakeAtEnd = 0;
        for (fb::RigidBody* b : bodies) awakeAtEnd += !b->isSleeping();
        state.PauseTiming();
        engine.unloadScene();
        state.ResumeTiming();
    }
    state.counters["tumble_ms_per_step"] = 1e3 * tumbleSeconds / std::max(1, std::min(steps, kTumbleSteps));
    state.counters["cpu_ms_per_step"] = 1e3 * stepSeconds / std::max(1, steps);
    state.counters["asleep_after_s"] = sleptAt;
    state.counters["awake_at_end"] = awakeAtEnd;
}
BENCHMARK(BM_LoosePiecesSettling)
    ->ArgNames({"pieces", "marbles"})
    ->Args({80, Box})
    ->Args({400, Box})
    ->Args({1000, Box})
    ->Args({1000, Marble})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
