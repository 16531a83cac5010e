// Spawning: a 20-object template cloned into a running scene (a piece with
// its children, each with a mesh and a collider), and a copy of a live object
// of the same shape; each clone is destroyed again at the end of its frame.
#include <benchmark/benchmark.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/scene/scene.hpp"

using namespace fb;

namespace {

// An empty behaviour attached to the scene's Spawner object, there only so that the benchmarks
// have something to call instantiate and destroy on; the scene JSON in Setup refers to it by its
// type name, so the two must be renamed together.
class cloneSpawner : public Behaviour {
    FB_BEHAVIOUR(cloneSpawner)
};
FB_DESCRIBE(cloneSpawner) {}

// The root carries no components of its own; with its 19 children, spaced 0.1 apart from x = 0 to
// 1.8, it makes the 20 objects.
nlohmann::json piece() {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 19; ++i)
        children.push_back({{"name", "part" + std::to_string(i)},
                            {"position", {0.1 * i, 0, 0}},
                            {"components",
                             {{{"type", "mesh"}, {"generator", "rounded_box"},
                               {"params", {{"size", {0.1, 0.1, 0.1}}, {"radius", 0.02}}},
                               {"material", {{"color", "#e0a040"}}}},
                              {{"type", "box_collider"}, {"size", {0.1, 0.1, 0.1}}}}}});
    return {{"name", "Piece"}, {"children", children}};
}

// Both benchmarks start from this same scene, live Piece included, so their frames carry the same
// background load. The spawner pointer is borrowed from the engine's scene and must not outlive
// it.
struct Setup {
    std::unique_ptr<Engine> engine;
    cloneSpawner* spawner = nullptr;
    Setup() {
        EngineOptions o;
        o.echoLog = false;
        engine = std::make_unique<Engine>(o, Services::recording());
        nlohmann::json scene = {{"objects", {{{"name", "Spawner"}, {"behaviours", {{{"type", "cloneSpawner"}}}}},
                                             piece()}}};
        engine->setScene(SceneBuilder(*engine, nullptr).buildScene(scene, "bench.json", "bench", -1));
        // One frame before timing, so the scene's first-frame work stays out of the measurements.
        engine->frame(1 / 60.0f);
        spawner = engine->scene()->find("Spawner")->get<cloneSpawner>();
    }
};

void BM_CloneTemplateOf20Objects(benchmark::State& state) {
    Setup s;
    Prefab prefab{"Piece", "bench.json", "/templates/Piece", piece()};
    for (auto _ : state) {
        // The frame that follows removes the clone, so its cost is part of each iteration; without
        // it, clones would pile up.
        s.spawner->destroy(s.spawner->instantiate(prefab));
        s.engine->frame(1 / 60.0f);
    }
}
BENCHMARK(BM_CloneTemplateOf20Objects)->Unit(benchmark::kMicrosecond);

void BM_CloneLiveObjectOf20Objects(benchmark::State& state) {
    Setup s;
    // Only the clones are destroyed, so this reference stays good throughout the loop.
    const Object& original = *s.engine->scene()->find("Piece");
    for (auto _ : state) {
        s.spawner->destroy(s.spawner->instantiate(original));
        s.engine->frame(1 / 60.0f);
    }
}
BENCHMARK(BM_CloneLiveObjectOf20Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
