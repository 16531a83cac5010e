// The CPU frame of each cutting toy under scripted play (release build):
// the sand knife pulled through slice after slice, chops on the two boards,
// a finger sweeping over the melon's seeds, the cutter dragged to and fro
// through the blocks. Each iteration is one frame; "median_us" is the median
// of the frames' own times.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"

using namespace fb;

namespace {

constexpr int kWidth = 720, kHeight = 1280;

TraceEvent finger(TraceEvent::Kind kind, Vec2 p) {
    TraceEvent e;
    e.kind = kind;
    e.point = p;
    return e;
}
TraceEvent fingerAt(TraceEvent::Kind kind, const std::string& object) {
    TraceEvent e;
    e.kind = kind;
    e.object = object;
    return e;
}

// What the player does in frame `i` of the play.
using Script = std::function<void(Engine&, std::uint64_t i)>;

void run(benchmark::State& state, const char* scene, const Script& script) {
    EngineOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.echoLog = false;
    o.keepEvents = true;
    Engine engine(o, Services::recording());
    std::uint64_t i = 0;
    engine.setFrameStartHook([&] { script(engine, i++); });
    engine.loader().loadNow(scene);
    for (int warm = 0; warm < 120; ++warm) engine.frame(1 / 60.f);
    std::vector<double> times;
    times.reserve(std::size_t(state.max_iterations));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.frame(1 / 60.f);
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    state.counters["median_us"] = times[times.size() / 2];
    // What the play did, so a script that stopped reaching the toy shows.
    state.counters["sounds"] = double(engine.events().ofKind("sound.play").size());
    state.counters["pulses"] = double(engine.events().ofKind("haptic.impact").size());
    state.counters["reloads"] = double(engine.events().ofKind("scene.request").size());
    engine.events().clear();
}

}  // namespace

static void BM_SandSlicing(benchmark::State& state) {
    run(state, "sand", [](Engine& e, std::uint64_t i) {
        switch (i % 45) {
            case 0: applyTraceEvent(e, fingerAt(TraceEvent::Kind::Down, "KnifeRig/knife")); break;
            case 2: case 4: case 6: case 8: case 10: case 12: case 14: case 16:
                applyTraceEvent(e, finger(TraceEvent::Kind::Move, {400, 700 - 40 * float(i % 45)}));
                break;
            case 18: applyTraceEvent(e, finger(TraceEvent::Kind::Up, {400, 60})); break;
        }
    });
}
BENCHMARK(BM_SandSlicing)->Unit(benchmark::kMicrosecond)->Iterations(3000);

static void chops(benchmark::State& state, const char* scene) {
    run(state, scene, [](Engine& e, std::uint64_t i) {
        if (i % 9 == 0) applyTraceEvent(e, finger(TraceEvent::Kind::Down, {360, 640}));
        if (i % 9 == 1) applyTraceEvent(e, finger(TraceEvent::Kind::Up, {360, 640}));
    });
}
static void BM_ChoppingBoard(benchmark::State& state) { chops(state, "chopping"); }
BENCHMARK(BM_ChoppingBoard)->Unit(benchmark::kMicrosecond)->Iterations(3000);
static void BM_LemonBoard(benchmark::State& state) { chops(state, "lemon"); }
BENCHMARK(BM_LemonBoard)->Unit(benchmark::kMicrosecond)->Iterations(3000);

static void BM_MelonSeeds(benchmark::State& state) {
    run(state, "melon", [](Engine& e, std::uint64_t i) {
        // A finger circling over the seeds, lifted now and then.
        const float a = float(i) * 0.21f;
        const float r = 120 + 110 * std::sin(float(i) * 0.05f);
        const Vec2 p{360 + r * std::cos(a), 640 + r * std::sin(a)};
        if (i % 60 == 0) applyTraceEvent(e, finger(TraceEvent::Kind::Down, p));
        else if (i % 60 == 59) applyTraceEvent(e, finger(TraceEvent::Kind::Up, p));
        else applyTraceEvent(e, finger(TraceEvent::Kind::Move, p));
    });
}
BENCHMARK(BM_MelonSeeds)->Unit(benchmark::kMicrosecond)->Iterations(3000);

static void BM_BlockCutter(benchmark::State& state) {
    run(state, "blocks", [](Engine& e, std::uint64_t i) {
        // Down on the grip, then to and fro along the rail, 150 frames each way.
        const std::uint64_t k = i % 300;
        if (k == 0) {
            applyTraceEvent(e, fingerAt(TraceEvent::Kind::Down, "CutRig/cutter/Grip"));
            return;
        }
        const float x = k < 150 ? 60 + 4.0f * float(k) : 660 - 4.0f * float(k - 150);
        applyTraceEvent(e, finger(k == 299 ? TraceEvent::Kind::Up : TraceEvent::Kind::Move, {x, 796}));
    });
}
BENCHMARK(BM_BlockCutter)->Unit(benchmark::kMicrosecond)->Iterations(3000);
