// Loose boxes dropped in a heap onto a floor and left to settle: the cost of a
// physics step while they tumble, and how soon the settled pile sleeps (a toy
// that spawns dozens to hundreds of pieces pays both).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

#include "engine/app/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene.hpp"

namespace {

void BM_LooseBoxesSettling(benchmark::State& state) {
    const int count = int(state.range(0));
    double stepSeconds = 0, sleptAt = -1;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fb::Engine engine(fb::EngineOptions{.echoLog = false}, fb::Services::recording());
        auto scene = std::make_unique<fb::Scene>(engine, "boxes", -1);
        fb::Scene& s = *scene;
        fb::Object* floor = s.create("Floor");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->add<fb::BoxCollider>()->setSize({40, 1, 40});
        std::vector<fb::RigidBody*> bodies;
        // A loose lattice 10 boxes wide and deep, 0.3 m boxes 0.45 m apart, each a little turned.
        for (int i = 0; i < count; ++i) {
            fb::Object* o = s.create("box" + std::to_string(i));
            const int x = i % 10, z = (i / 10) % 10, y = i / 100;
            o->transform().setPosition({0.45f * float(x) - 2.0f, 0.4f + 0.45f * float(y), 0.45f * float(z) - 2.0f});
            o->transform().setEulerAngles({float(i * 37 % 90), float(i * 53 % 90), 0});
            o->add<fb::BoxCollider>()->setSize(fb::Vec3(0.3f));
            bodies.push_back(o->add<fb::RigidBody>());
        }
        engine.setScene(std::move(scene));
        fb::PhysicsWorld& world = s.system<fb::PhysicsWorld>();
        state.ResumeTiming();

        // Up to 20 s of game time, until every box sleeps.
        sleptAt = -1;
        const std::clock_t start = std::clock();  // CPU time: the machine may be busy with others
        int n = 0;
        for (; n < 1000; ++n) {
            world.fixedStep(fb::Engine::kFixedStep);
            bool allAsleep = true;
            for (fb::RigidBody* b : bodies) allAsleep = allAsleep && b->isSleeping();
            if (allAsleep) {
                sleptAt = double(n + 1) * fb::Engine::kFixedStep;
                break;
            }
        }
        stepSeconds += double(std::clock() - start) / CLOCKS_PER_SEC;
        steps += n;
        state.PauseTiming();
        engine.unloadScene();
        state.ResumeTiming();
    }
    state.counters["cpu_ms_per_step"] = 1e3 * stepSeconds / std::max(1, steps);
    state.counters["asleep_after_s"] = sleptAt;
}
BENCHMARK(BM_LooseBoxesSettling)->Arg(80)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
