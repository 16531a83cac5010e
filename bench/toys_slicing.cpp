// The CPU frame of each slicing toy and pipe machine under scripted play: the soap bar cut and
// falling, the pipe slicer through its visits, the crusher tapped, the blade
// press through its reloads, the rotary cutter run again and again. Each
// benchmark iteration is one frame; p50_ms and p99_ms are the median and the
// 99th percentile of the frames timed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"
#include "mechanics/drag_blade.hpp"
#include "mechanics/drag_blade2.hpp"
#include "toys/cutting/Activity1.hpp"
#include "toys/cutting/activity4.hpp"
#include "toys/cutting/cutting2.hpp"
#include "toys/cutting/pipeCrushing.hpp"
#include "toys/cutting/soapScene.hpp"

using namespace fb;

namespace {

constexpr float kDt = 1 / 60.0f;

std::unique_ptr<Engine> open(const std::string& scene) {
    EngineOptions o;
    o.echoLog = false;
    auto e = std::make_unique<Engine>(o, Services::recording());
    e->loader().loadNow(scene);
    e->frame(kDt);
    return e;
}

Vec2 screenOf(Engine& e, const Vec3& world) {
    const Vec3 s = e.scene()->mainCamera()->worldToScreenPoint(world);
    return {s.x, s.y};
}

Object* path(Engine& e, const std::string& p) { return e.scene()->findPath(p); }

// Runs the play script before each frame and times the frames.
// `done` counts what the play achieved (bars cut, visits, pipes crushed), so
// that a script that stopped reaching the toy shows at once.
void timeFrames(benchmark::State& state, Engine& e, const std::function<void(Engine&, int)>& play,
                const std::function<double(Engine&)>& done) {
    std::vector<double> ms;
    ms.reserve(1 << 16);
    int frame = 0;
    for (auto _ : state) {
        play(e, frame++);
        const auto t0 = std::chrono::steady_clock::now();
        e.frame(kDt);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["done"] = done(e);
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

// A finger down on `grip`, slid `depth` world units down over `frames` frames, and lifted.
struct Swipe {
    Vec3 from{0};
    int started = -1;
    void step(Engine& e, int frame, const char* grip, Vec3 by, int frames) {
        if (started < 0) {
            Object* g = path(e, grip);
            if (!g) return;
            from = g->transform().position();
            e.input().fingerDown(0, screenOf(e, from));
            started = frame;
            return;
        }
        const int k = frame - started;
        if (k <= frames) {
            e.input().fingerMove(0, screenOf(e, from + by * (float(k) / float(frames))));
        } else {
            e.input().fingerUp(0);
            started = -1;
        }
    }
};

}  // namespace

// A swipe through the bar every 2.5 s: the 80 pieces fall into the tub while the next bar comes.
static void BM_SoapFrame(benchmark::State& state) {
    auto e = open("soap");
    Swipe swipe;
    bool swiping = false, returning = false;
    int bars = 0;
    timeFrames(state, *e, [&](Engine& en, int f) {
        if (f % 150 == 0) swiping = true;
        if (swiping) {
            swipe.step(en, f, "knife/Blade", {0, -5, 0}, 12);
            swiping = swipe.started >= 0;
        }
        if (game::soapScene::soapVal == 81 && !returning) ++bars;
        returning = game::soapScene::soapVal == 81;
    }, [&](Engine&) { return double(bars); });
}
BENCHMARK(BM_SoapFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// Each pipe is cut as soon as the knife is handed over; the scene reloads after two.
static void BM_PipeSliceFrame(benchmark::State& state) {
    auto e = open("pipeslice");
    Swipe swipe;
    Scene* seen = e->scene();
    int visits = 0;
    timeFrames(state, *e, [&](Engine& en, int f) {
        Object* knife = path(en, "knife");
        if (swipe.started >= 0 || (knife && knife->get<game::drag_blade2>()))
            swipe.step(en, f, "knife/Look/Blade", {-3.6f, 0, 0}, 8);
        if (en.scene() != seen) ++visits;
        seen = en.scene();
    }, [&](Engine&) { return double(visits); });
}
BENCHMARK(BM_PipeSliceFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The lowest whole pipe on the chute is tapped every half second.
static void BM_CrusherFrame(benchmark::State& state) {
    auto e = open("crusher");
    timeFrames(state, *e, [&](Engine& en, int f) {
        if (f % 30 == 1) en.input().fingerUp(0);
        if (f % 30 != 0) return;
        Object* low = nullptr;
        en.scene()->forEach([&](Object& o) {
            if (o.compareTag("pipe") && (!low || o.transform().position().z > low->transform().position().z)) low = &o;
        });
        if (low) en.input().fingerDown(0, screenOf(en, low->transform().position()));
    }, [](Engine& en) {
        double crushed = 0;
        en.scene()->forEach([&](Object& o) {
            if (auto* c = o.get<game::pipeCrushing>()) crushed = c->countHit;
        });
        return crushed;
    });
}
BENCHMARK(BM_CrusherFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The blade is pulled down through the rack whenever it is the player's; the scene reloads after 56.
static void BM_BladePressFrame(benchmark::State& state) {
    auto e = open("bladepress");
    Swipe swipe;
    Scene* seen = e->scene();
    int visits = 0;
    timeFrames(state, *e, [&](Engine& en, int f) {
        Object* blade = path(en, "Press/blade");
        if (swipe.started >= 0 || (blade && blade->get<game::drag_blade>()))
            swipe.step(en, f, "Press/blade/Head", {0, -11, 0}, 40);
        if (en.scene() != seen) ++visits;
        seen = en.scene();
    }, [&](Engine&) { return double(visits); });
}
BENCHMARK(BM_BladePressFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The button is pressed every second; one press in four cycles finds the machine ready.
static void BM_RotaryCutterFrame(benchmark::State& state) {
    auto e = open("rotarycutter");
    bool resetting = false;
    int pipes = 0;
    timeFrames(state, *e, [&](Engine& en, int f) {
        if (f % 60 != 0) return;
        en.scene()->forEach([](Object& o) {
            if (auto* m = o.get<game::activity4>()) m->moveBlade();
        });
        if (game::activity4::countPiece == 37 && !resetting) ++pipes;
        resetting = game::activity4::countPiece == 37;
    }, [&](Engine&) { return double(pipes); });
}
BENCHMARK(BM_RotaryCutterFrame)->Iterations(6000)->Unit(benchmark::kMicrosecond);
