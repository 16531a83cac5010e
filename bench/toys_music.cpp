// CPU cost of one frame of each music scene under scripted play: fingers
// sliding over the keys back and forth (a glissando, two fingers on the toy
// keyboard), the buttons and the bell tapped in turn, the keys of the flying
// keyboard struck one after another (the scene restarts when all have flown).
// Nothing is drawn or mixed, as in a headless run.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/services.hpp"

using namespace fb;

namespace {

// What one benchmark plays. The benchmarks fill it by position in braces, so the order of the
// fields matters; those left out keep their defaults, which means a slide, no setup and no
// restart.
struct Play {
    std::string scene;
    std::vector<std::string> keys;  // object paths the fingers go over, in order
    enum Style { Slide, TwoFingers, Tap } style = Slide;
    std::function<void(Engine&)> setup;
    // The hook put in after a restart taps one finger whatever the style, so a restart goes
    // together with Tap.
    int restartEvery = 0;  // frames; 0: never
};

// Hands the haptics recorder back through the reference as well as giving it to the engine, so
// that runPlay can count the pulses once the run is over.
std::unique_ptr<Engine> makeEngine(std::shared_ptr<RecordingHaptics>& haptics) {
    EngineOptions o;
    o.echoLog = false;
    o.width = 1080;
    o.height = 1920;
    Services s = Services::recording();
    haptics = std::make_shared<RecordingHaptics>();
    s.haptics = haptics;
    return std::make_unique<Engine>(o, std::move(s));
}

std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// The finger's stop in frame f of a back-and-forth sweep over n keys, two frames a key.
int sweep(std::uint64_t f, int n) {
    // There and back is 2n - 2 stops, as the two end keys are not repeated. With 8 keys that is 14
    // stops in 28 frames: k = 7 is the last key, k = 8 gives key 6 and k = 13 key 1, before key 0
    // comes round again. n must be at least 2, as one key would make the period 0.
    const int period = 2 * (2 * n - 2);
    const int k = int(f % std::uint64_t(period)) / 2;
    return k < n ? k : 2 * n - 2 - k;
}

// Loads the scene, finds where the keys lie on the screen, then lets a frame-start hook feed the
// fingers while the benchmark loop steps the engine. The hook holds f by reference, and f goes up
// only after a frame, so it sees the number of the frame being run.
void runPlay(benchmark::State& state, const Play& play) {
    std::shared_ptr<RecordingHaptics> haptics;
    auto engine = makeEngine(haptics);
    auto start = [&] {
        engine->loader().loadNow(play.scene);
        engine->frame(1 / 60.f);
        if (play.setup) play.setup(*engine);
        engine->frame(1 / 60.f);
    };
    start();
    std::vector<Vec2> points;
    // Worked out once, after the setup has had its frame. A restart uses the same points again, so
    // the reloaded scene must put its keys in the same places.
    for (auto& k : play.keys) points.push_back(screenPointOf(*engine, k));
    const int n = int(points.size());
    std::uint64_t f = 0;
    Input& in = engine->input();
    engine->setFrameStartHook([&] {
        switch (play.style) {
            case Play::Slide:
                // One touch lasts 240 frames: down on frame 0, moves on 1 to 238, up on 239. The
                // sweep follows f itself and not the place within the touch, so with 8 keys the
                // first move of the second touch, frame 241, goes to key 6.
                if (f % 240 == 0) in.fingerDown(0, points[0]);
                else if (f % 240 == 239) in.fingerUp(0);
                else in.fingerMove(0, points[std::size_t(sweep(f, n))]);
                break;
            case Play::TwoFingers:
                if (f % 240 == 0) {
                    in.fingerDown(0, points[0]);
                    in.fingerDown(1, points[std::size_t(n - 1)]);
                } else if (f % 240 == 239) {
                    in.fingerUp(0);
                    in.fingerUp(1);
                } else {
                    in.fingerMove(0, points[std::size_t(sweep(f, n))]);
                    // The second finger mirrors the first: with 8 keys, key 0 pairs with 7 and 3
                    // with 4.
                    in.fingerMove(1, points[std::size_t(n - 1 - sweep(f, n))]);
                }
                break;
            case Play::Tap:
                // One tap every ten frames, held for one frame, on the next key in turn; with 8
                // keys, frame 70 taps key 7 and frame 80 key 0 again.
                if (f % 10 == 0) in.fingerDown(0, points[std::size_t((f / 10) % std::uint64_t(n))]);
                else if (f % 10 == 1) in.fingerUp(0);
                break;
        }
    });
    for (auto _ : state) {
        engine->frame(1 / 60.f);
        ++f;
        if (play.restartEvery && f % std::uint64_t(play.restartEvery) == 0) {
            state.PauseTiming();
            // start() runs two frames of its own while f stands still. With the hook left in, a
            // press due at this f would reach the scene during them.
            engine->setFrameStartHook({});
            start();
            engine->setFrameStartHook([&] {
                if (f % 10 == 0) in.fingerDown(0, points[std::size_t((f / 10) % std::uint64_t(n))]);
                else if (f % 10 == 1) in.fingerUp(0);
            });
            state.ResumeTiming();
        }
    }
    // Every strike, press and tap pulses: the pulses a frame show the play did play.
    state.counters["pulses/frame"] = double(haptics->calls.size()) / double(std::max<std::uint64_t>(f, 1));
    state.counters["objects"] = double(engine->scene() ? [&] {
        std::size_t c = 0;
        engine->scene()->forEach([&](Object&) { ++c; });
        return c;
    }() : 0);
}

// Goes through the same call events as an input trace, so the keyboard is chosen by behaviour and
// method name, with i as the argument.
void selectKeyboard(Engine& e, int i) {
    TraceEvent call;
    call.kind = TraceEvent::Kind::Call;
    call.behaviour = "keySelection";
    call.method = "selectOne";
    call.arg = i;
    applyTraceEvent(e, call);
}

}  // namespace

static void BM_PianoFrame(benchmark::State& state) {
    std::vector<std::string> keys = numbered("Piano/Keys/W", 8);
    runPlay(state, {"piano", keys});
}
BENCHMARK(BM_PianoFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_PianoButtonsFrame(benchmark::State& state) {
    runPlay(state, {"piano", numbered("Piano/Buttons/B", 4), Play::Tap});
}
BENCHMARK(BM_PianoButtonsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_XylophoneFrame(benchmark::State& state) {
    runPlay(state, {"xylophone", numbered("Xylophone/Bars/Bar", 8)});
}
BENCHMARK(BM_XylophoneFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_KeyboardTouchFrame(benchmark::State& state) {
    runPlay(state, {"keyboard", numbered("TouchBoard/Keys/Key", 8), Play::TwoFingers,
                    [](Engine& e) { selectKeyboard(e, 1); }});
}
BENCHMARK(BM_KeyboardTouchFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// With nine pads the two fingers meet on pad 4 in the middle of each sweep.
static void BM_KeyboardPadsFrame(benchmark::State& state) {
    runPlay(state, {"keyboard", numbered("PadBoard/Pads/Pad", 9), Play::TwoFingers,
                    [](Engine& e) { selectKeyboard(e, 2); }});
}
BENCHMARK(BM_KeyboardPadsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_KeyboardFlyingKeysFrame(benchmark::State& state) {
    // 240 frames hold 24 taps, three rounds of the 8 keys, so each restart begins again at key 0.
    runPlay(state, {"keyboard", numbered("FlyBoard/Keys/Key", 8), Play::Tap, {}, 240});
}
BENCHMARK(BM_KeyboardFlyingKeysFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_MusicButtonsFrame(benchmark::State& state) {
    runPlay(state, {"musicbuttons", numbered("MusicBox/Buttons/Btn", 4), Play::Tap});
}
BENCHMARK(BM_MusicButtonsFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_BellFrame(benchmark::State& state) {
    runPlay(state, {"bell", {"BellBody/Bell", "Stand/Base"}, Play::Tap});
}
BENCHMARK(BM_BellFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
