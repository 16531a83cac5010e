// The CPU frame of each gadget under scripted play: a finger holding and
// circling the globe, one to five fingers on the scale, a finger scrubbing the
// oven door row by row, taps pulling the plants (with the replant every
// ninth), the key dragged in and turned and the lock reset, swipes screwing
// the nut up and down, the roller ring spun by its arrows, the panda press
// held and let go through both pandas and the restart, and the hammer
// bonking each friend in turn. No renderer: logic, physics, tweens,
// animators, particles and the UI, as a phone pays them every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/scene_loader.hpp"

using namespace fb;
using json = nlohmann::json;

namespace {

// One round of a script starts at frame f and lasts `length` frames; the
// bench plays one round after another, so the player never holds more than a
// round's events.
struct Round {
    json events = json::array();
    int length = 0;
};

json down(int frame, int id, float x, float y) { return {{"frame", frame}, {"down", {{"id", id}, {"x", x}, {"y", y}}}}; }
json move(int frame, int id, float x, float y) { return {{"frame", frame}, {"move", {{"id", id}, {"x", x}, {"y", y}}}}; }
json up(int frame, int id) { return {{"frame", frame}, {"up", {{"id", id}}}}; }

// A finger held on the globe, circling, then lifted.
Round globeRound(int f) {
    Round r;
    r.events.push_back(down(f, 0, 540, 1000));
    for (int i = 1; i < 120; ++i) {
        const float a = 0.05f * static_cast<float>(i);
        r.events.push_back(move(f + i, 0, 540 + 300 * std::cos(a), 1000 + 300 * std::sin(a)));
    }
    r.events.push_back(up(f + 120, 0));
    r.length = 150;
    return r;
}

// One to five fingers, one more every half second, then all lifted.
Round scaleRound(int f) {
    Round r;
    for (int n = 0; n < 5; ++n) r.events.push_back(down(f + 30 * n, n, 200.0f + 170 * n, 500));
    for (int n = 0; n < 5; ++n) r.events.push_back(up(f + 180, n));
    r.length = 210;
    return r;
}

// Rows across the glass of the door in place (1080 × 1920).
Round ovenRound(int f) {
    Round r;
    r.events.push_back(down(f, 0, 240, 1300));
    int k = 1;
    for (int row = 0; row < 8; ++row)
        for (int s = 0; s <= 30; ++s, ++k) {
            const float t = static_cast<float>(row % 2 ? 30 - s : s) / 30;
            r.events.push_back(move(f + k, 0, 240 + 600 * t, 1300 - 45.0f * row));
        }
    r.events.push_back(up(f + k, 0));
    r.length = 400;
    return r;
}

// Every plant pulled by a tap; the ninth replants the pots three seconds later.
Round plantsRound(int f) {
    Round r;
    for (int i = 0; i < 9; ++i) {
        const int at = f + 12 * i;
        r.events.push_back({{"frame", at}, {"down", {{"id", 0}, {"object", "Plant" + std::to_string(i) + "/Stem"}}}});
        r.events.push_back(up(at + 2, 0));
    }
    r.length = 12 * 9 + 200;
    return r;
}

// The key dragged into the lock, turned to 90, and the lock reset and opened
// again and again.
Round lockRound(int f) {
    Round r;
    if (f < 100) {
        r.events.push_back({{"frame", f}, {"down", {{"id", 0}, {"object", "KeyRig/key"}}}});
        r.events.push_back({{"frame", f + 3}, {"move", {{"id", 0}, {"object", "Lock/Keyhole"}}}});
        r.events.push_back({{"frame", f + 6}, {"move", {{"id", 0}, {"object", "Lock/Body"}}}});
        r.events.push_back(up(f + 8, 0));
    }
    r.events.push_back({{"frame", f + 20}, {"dial", "KeyRig/key"}, {"angle", 90}});
    r.events.push_back({{"frame", f + 60}, {"call", {{"behaviour", "lockScene"}, {"method", "resetLock"}}}});
    r.length = 90;
    return r;
}

// A swipe left, then a swipe right once the nut is up.
Round nutRound(int f) {
    Round r;
    r.events.push_back(down(f, 0, 700, 900));
    r.events.push_back(move(f + 2, 0, 300, 910));
    r.events.push_back(up(f + 3, 0));
    r.events.push_back(down(f + 100, 0, 300, 900));
    r.events.push_back(move(f + 102, 0, 700, 890));
    r.events.push_back(up(f + 103, 0));
    r.length = 200;
    return r;
}

// A ring tapped, then its arrow pressed a few times.
Round rollerRound(int f) {
    Round r;
    r.events.push_back({{"frame", f}, {"down", {{"id", 0}, {"object", "Ring1/Hub"}}}});
    r.events.push_back(up(f + 1, 0));
    for (int i = 0; i < 4; ++i) r.events.push_back({{"frame", f + 5 + 8 * i}, {"click", "Canvas/Directions/Left"}});
    r.length = 180;
    return r;
}

// The press held through a panda's squash and let go; the visit restarts
// itself after the second panda.
Round pandaRound(int f) {
    Round r;
    r.events.push_back(down(f, 0, 540, 225));
    r.events.push_back(up(f + 200, 0));
    r.length = 300;
    return r;
}

// Each friend bonked in turn.
Round hammerRound(int f) {
    Round r;
    for (int i = 0; i < 9; ++i) {
        const int at = f + 20 * i;
        r.events.push_back({{"frame", at}, {"down", {{"id", 0}, {"object", "Target" + std::to_string(i) + "/Friend/Body"}}}});
        r.events.push_back(up(at + 1, 0));
    }
    r.length = 200;
    return r;
}

void playFrames(benchmark::State& state, const char* scene, Round (*round)(int)) {
    EngineOptions o;
    o.echoLog = false;
    Engine engine(o, Services::recording());
    engine.loader().loadNow(scene);
    std::unique_ptr<TracePlayer> player;
    std::uint64_t nextRound = 10;
    engine.setFrameStartHook([&] {
        if (engine.frameCount() >= nextRound) {
            Round r = round(static_cast<int>(engine.frameCount()));
            player = std::make_unique<TracePlayer>(parseInputTrace(json{{"events", r.events}}.dump(), "bench"));
            nextRound += static_cast<std::uint64_t>(r.length);
        }
        if (player) player->feed(engine, engine.frameCount(), engine.time());
    });
    // Past the first arrivals and loads.
    for (int i = 0; i < 150; ++i) engine.frame(1 / 60.f);
    for (auto _ : state) engine.frame(1 / 60.f);
    state.counters["frames"] = double(engine.frameCount());
}

void BM_GlobeFrame(benchmark::State& s) { playFrames(s, "globe", globeRound); }
void BM_ScaleFrame(benchmark::State& s) { playFrames(s, "scale", scaleRound); }
void BM_OvenFrame(benchmark::State& s) { playFrames(s, "oven", ovenRound); }
void BM_PlantsFrame(benchmark::State& s) { playFrames(s, "plants", plantsRound); }
void BM_LockFrame(benchmark::State& s) { playFrames(s, "lock", lockRound); }
void BM_NutFrame(benchmark::State& s) { playFrames(s, "nut", nutRound); }
void BM_RollerFrame(benchmark::State& s) { playFrames(s, "roller", rollerRound); }
void BM_PandaFrame(benchmark::State& s) { playFrames(s, "panda", pandaRound); }
void BM_HammerFrame(benchmark::State& s) { playFrames(s, "hammer", hammerRound); }
BENCHMARK(BM_GlobeFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_ScaleFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_OvenFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_PlantsFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_LockFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_NutFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_RollerFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_PandaFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);
BENCHMARK(BM_HammerFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000)->Repetitions(3);

}  // namespace
