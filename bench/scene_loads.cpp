// What a player waits for when an activity opens: the scene file read and
// built (objects, components, behaviours, their sounds and pictures), and the
// first frame that starts it. One benchmark per scene of the build list.
//
// - SceneOpen: a second visit in the same run (menu → toy → menu → toy).
// - SceneOpenFreshEngine: the first visit of a newly made engine, as each
//   test and each headless run pays it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/io/scene_loader.hpp"

using namespace fb;

namespace {

std::unique_ptr<Engine> makeEngine() {
    EngineOptions o;
    o.echoLog = false;
    return std::make_unique<Engine>(o, Services::recording());
}

void open(Engine& engine, const std::string& scene) {
    engine.loader().loadNow(scene);
    engine.frame(1 / 60.0f);
}

void sceneOpen(benchmark::State& state, std::string scene) {
    auto engine = makeEngine();
    open(*engine, scene);
    for (auto _ : state) open(*engine, scene);
}

void sceneOpenFreshEngine(benchmark::State& state, std::string scene) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = makeEngine();
        state.ResumeTiming();
        open(*engine, scene);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

std::vector<std::string> buildList() {
    std::ifstream in(FIDGET_SOURCE_DIR "/scenes/build.json");
    return nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
}

const bool kRegistered = [] {
    for (const std::string& scene : buildList()) {
        benchmark::RegisterBenchmark(("SceneOpen/" + scene).c_str(), sceneOpen, scene)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SceneOpenFreshEngine/" + scene).c_str(), sceneOpenFreshEngine, scene)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
