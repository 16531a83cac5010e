// CPU cost of a frame of each ball toy under scripted play, scene files as
// shipped. Each benchmark iteration is one frame; the counters give the
// median and the 95th percentile of the frames measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_module.hpp"

using namespace fb;

namespace {

constexpr float kDt = 1 / 60.f;

std::unique_ptr<Engine> openScene(const char* name) {
    EngineOptions o;
    o.echoLog = false;
    auto engine = std::make_unique<Engine>(o, Services::recording());
    engine->loader().loadNow(name);
    return engine;
}

// Runs the frames, the script acting before each one, and reports per-frame times.
void measure(benchmark::State& state, Engine& engine, const std::function<void(std::uint64_t)>& script) {
    std::vector<double> us;
    std::uint64_t f = 0;
    for (auto _ : state) {
        script(f++);
        const auto t0 = std::chrono::steady_clock::now();
        engine.frame(kDt);
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(us.begin(), us.end());
    state.counters["median_us"] = us[us.size() / 2];
    state.counters["p95_us"] = us[us.size() * 95 / 100];
}

void tap(Engine& e, Vec2 at, std::uint64_t f, std::uint64_t every, std::uint64_t hold = 2) {
    if (f % every == 0) e.input().fingerDown(0, at);
    if (f % every == hold) e.input().fingerUp(0);
}

}  // namespace

// A shot down the lane every five seconds; rounds end and reload as they do in play.
static void BM_BowlingFrame(benchmark::State& state) {
    auto engine = openScene("bowling");
    Engine& e = *engine;
    measure(state, e, [&](std::uint64_t f) {
        if (f % 300 == 30) e.input().fingerDown(0, screenPointOf(e, "Bowling Ball"));
        if (f % 300 == 33) e.input().fingerUp(0);
    });
}
BENCHMARK(BM_BowlingFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// An upward swipe every second and a half at the can pyramid.
static void BM_ThrowFrame(benchmark::State& state) {
    auto engine = openScene("throw");
    Engine& e = *engine;
    measure(state, e, [&](std::uint64_t f) {
        const std::uint64_t k = f % 90;
        if (k == 10) e.input().fingerDown(0, {540, 500});
        if (k == 15) e.input().fingerMove(0, {545, 1000});
        if (k == 18) e.input().fingerMove(0, {548, 1300});
        if (k == 19) e.input().fingerUp(0);
    });
}
BENCHMARK(BM_ThrowFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// The trigger held down: measured after a minute of firing, with the screen full of balls.
static void BM_BallGunFrameAfterAMinuteHeld(benchmark::State& state) {
    auto engine = openScene("ballgun");
    Engine& e = *engine;
    UIModule& ui = *UIModule::of(e);
    UIButton& fire = *e.scene()->findPath("Canvas/Fire")->get<UIButton>();
    ui.press(fire);
    for (int i = 0; i < 3600; ++i) e.frame(kDt);
    measure(state, e, [](std::uint64_t) {});
    ui.release(fire);
}
BENCHMARK(BM_BallGunFrameAfterAMinuteHeld)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// A tap five times a second: a dozen balls sliding down the chute at any time.
static void BM_BallDropFrame(benchmark::State& state) {
    auto engine = openScene("balldrop");
    Engine& e = *engine;
    measure(state, e, [&](std::uint64_t f) { tap(e, {540, 900}, f, 12); });
}
BENCHMARK(BM_BallDropFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);
