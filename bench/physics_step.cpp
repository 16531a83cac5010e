// One physics step of the soap toy: a bar of 80 kinematic pieces and a
// kinematic trigger knife moving up and down through it, its hook counting the
// pieces it touches. Goal: under 0.1 ms a step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene.hpp"

namespace {

class KnifeCounter : public fb::Behaviour {
    FB_BEHAVIOUR(KnifeCounter)
public:
    int enters = 0, stays = 0, exits = 0;
    void onTriggerEnter(fb::Collider&) override { ++enters; }
    void onTriggerStay(fb::Collider&) override { ++stays; }
    void onTriggerExit(fb::Collider&) override { ++exits; }
};
FB_DESCRIBE(KnifeCounter) {}

fb::Object& kinematicBox(fb::Scene& s, const std::string& name, const fb::Vec3& at, const fb::Vec3& size, bool trigger,
                         fb::Object* parent = nullptr) {
    fb::Object* o = s.create(name, parent);
    o->transform().setPosition(at);
    auto* c = o->add<fb::BoxCollider>();
    c->setSize(size);
    c->setTrigger(trigger);
    o->add<fb::RigidBody>()->setKinematic(true);
    return *o;
}

void soapBarStep(benchmark::State& state) {
    fb::Engine engine(fb::EngineOptions{.echoLog = false}, fb::Services::recording());
    auto scene = std::make_unique<fb::Scene>(engine, "soap", -1);
    fb::Scene& s = *scene;
    fb::Object* bar = s.create("Soap");
    // 4 × 5 × 4 pieces of 0.25 m, face to face.
    int n = 0;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 4; ++z)
                kinematicBox(s, "piece" + std::to_string(n++), {0.25f * x - 0.375f, 0.25f * y - 0.5f, 0.25f * z - 0.375f},
                             fb::Vec3(0.25f), false, bar);
    fb::Object& knife = kinematicBox(s, "knife", {0, 1, 0}, {0.02f, 0.8f, 1.4f}, true);
    auto* counter = knife.add<KnifeCounter>();
    engine.setScene(std::move(scene));
    fb::PhysicsWorld& world = s.system<fb::PhysicsWorld>();
    world.fixedStep(fb::Engine::kFixedStep);

    int step = 0;
    for (auto _ : state) {
        // Sweeps across the bar and back every 2 s, cutting through 20 pieces at a time.
        const float x = 0.6f * std::sin(static_cast<float>(step++) * 0.0314f);
        knife.transform().setPosition({x, 0, 0});
        world.fixedStep(fb::Engine::kFixedStep);
    }
    if (counter->enters == 0 || counter->stays == 0) state.SkipWithError("the knife met no piece");
    state.counters["enters/step"] = benchmark::Counter(counter->enters, benchmark::Counter::kAvgIterations);
    state.counters["stays/step"] = benchmark::Counter(counter->stays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(soapBarStep)->Unit(benchmark::kMicrosecond);

}  // namespace
