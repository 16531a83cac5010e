// Pick rays of a busy toy: 1,000 rays through a screen grid into a scene of
// 200 colliders (boxes, spheres and capsules; static ones, kinematic bodies,
// and dynamic bodies made of two child colliders). Goal: under 1 ms for all.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/app/engine.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/capsule_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/physics/sphere_collider.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"

namespace {

void addShape(fb::Object& o, int kind) {
    switch (kind % 3) {
    case 0: o.add<fb::BoxCollider>()->setSize(fb::Vec3(0.6f)); break;
    case 1: o.add<fb::SphereCollider>()->setRadius(0.35f); break;
    default: o.add<fb::CapsuleCollider>()->setRadius(0.2f); break;
    }
}

void thousandPickRays(benchmark::State& state) {
    fb::Engine engine(fb::EngineOptions{.echoLog = false}, fb::Services::recording());
    auto scene = std::make_unique<fb::Scene>(engine, "rays", -1);
    fb::Scene& s = *scene;
    fb::Object* cam = s.create("Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({0, 0, 10});
    cam->add<fb::Camera>();
    int colliders = 0;
    for (int i = 0; colliders < 200; ++i) {
        fb::Object* o = s.create("thing" + std::to_string(i));
        o->transform().setPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>((i / 10) % 16) - 7.5f,
                                    -static_cast<float>(i % 7)});
        o->transform().setEulerAngles({15.0f * i, 40.0f * i, 0});
        if (i % 5 == 4) {
            // A dynamic body of two children, asleep in the air without gravity.
            o->add<fb::RigidBody>()->setUseGravity(false);
            for (int c = 0; c < 2; ++c) {
                fb::Object* part = s.create("part", o);
                part->transform().setLocalPosition({0.25f * c, 0, 0});
                part->transform().setLocalScale(fb::Vec3(0.6f));
                addShape(*part, i + c);
                ++colliders;
            }
            continue;
        }
        addShape(*o, i);
        if (i % 5 == 3) o->add<fb::RigidBody>()->setKinematic(true);
        ++colliders;
    }
    engine.setScene(std::move(scene));
    fb::PhysicsWorld& world = s.system<fb::PhysicsWorld>();
    // A second of play first, as in a running toy.
    for (int i = 0; i < 50; ++i) world.fixedStep(fb::Engine::kFixedStep);

    const fb::Vec2 screen = engine.input().screenSize();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 25; ++x) {
                const fb::Vec2 p((x + 0.5f) / 25 * screen.x, (y + 0.5f) / 40 * screen.y);
                if (fb::Physics::pick(s, p, 100)) ++hits;
            }
        benchmark::DoNotOptimize(hits);
    }
    if (hits == 0) state.SkipWithError("no ray hit anything");
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(thousandPickRays)->Unit(benchmark::kMicrosecond);

}  // namespace
