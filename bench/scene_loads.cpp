// What a player waits for when an activity opens: the scene file read and
// built (objects, components, behaviours, their sounds and pictures), and the
// first frame that starts it. Two benchmarks per scene of the build list.
//
// - SceneFirstVisit: the first visit in a newly started process, as each
//   headless run and the player's first visit of a toy pay it. Every
//   iteration starts this executable again (`--first-visit SCENE`), so no
//   clip, picture or parsed file is left over from an earlier visit; the
//   child times the open alone (not its start-up or the engine's making) and
//   the time it prints is the iteration's time.
// - SceneOpen: a second visit in the same run (menu → toy → menu → toy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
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

// The child's side: one first visit, its seconds printed on stdout.
int timeFirstVisit(const std::string& scene) {
    auto engine = makeEngine();
    const auto start = std::chrono::steady_clock::now();
    open(*engine, scene);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%.9f\n", took.count());
    return 0;
}

double firstVisitInNewProcess(const std::string& scene) {
    // The shell popen starts is /proc/self/exe to itself: name this executable before.
    static const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' --first-visit " + scene;
    FILE* child = popen(command.c_str(), "r");
    if (!child) throw std::runtime_error("cannot start " + command);
    double seconds = -1;
    const int read = std::fscanf(child, "%lf", &seconds);
    const int status = pclose(child);
    if (read != 1 || status != 0 || seconds < 0) throw std::runtime_error(command + " did not report a time");
    return seconds;
}

void sceneFirstVisit(benchmark::State& state, std::string scene) {
    for (auto _ : state) state.SetIterationTime(firstVisitInNewProcess(scene));
}

void sceneOpen(benchmark::State& state, std::string scene) {
    auto engine = makeEngine();
    open(*engine, scene);
    for (auto _ : state) open(*engine, scene);
}

std::vector<std::string> buildList() {
    std::ifstream in(FIDGET_SOURCE_DIR "/scenes/build.json");
    return nlohmann::json::parse(in).at("scenes").get<std::vector<std::string>>();
}

void registerSceneBenchmarks() {
    for (const std::string& scene : buildList()) {
        // A new process costs a tenth of a second or so; a fixed count keeps the run short.
        benchmark::RegisterBenchmark(("SceneFirstVisit/" + scene).c_str(), sceneFirstVisit, scene)
            ->UseManualTime()
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SceneOpen/" + scene).c_str(), sceneOpen, scene)
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--first-visit") == 0) return timeFirstVisit(argv[2]);
    registerSceneBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
