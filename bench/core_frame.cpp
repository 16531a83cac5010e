// Frame-loop costs of the engine core: behaviours, tweens, routines, scene loading.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"

using namespace fb;

namespace {

// The update is a single increment, so the time measured is nearly all the engine's cost of
// reaching each behaviour. The scene loading benchmark names this type in its JSON, and the two
// names must stay in step.
class Trivial : public Behaviour {
    FB_BEHAVIOUR(Trivial)
public:
    int ticks = 0;
    void update() override { ++ticks; }
};
FB_DESCRIBE(Trivial) { d.state("ticks", &Trivial::ticks); }

class Waiter : public Behaviour {
    FB_BEHAVIOUR(Waiter)
public:
    // Never finishes: each resume goes straight into the next wait, so the number of live routines
    // stays constant during the run.
    Routine wait(double s) {
        while (true) co_await seconds(s);
    }
};
FB_DESCRIBE(Waiter) {}

std::unique_ptr<Engine> makeEngine() {
    EngineOptions o;
    o.echoLog = false;
    return std::make_unique<Engine>(o, Services::recording());
}

}  // namespace

static void BM_Frame10000Behaviours(benchmark::State& state) {
    auto engine = makeEngine();
    auto scene = std::make_unique<Scene>(*engine, "bench", -1);
    for (int i = 0; i < 10000; ++i) scene->create("o" + std::to_string(i))->add<Trivial>();
    engine->setScene(std::move(scene));
    engine->frame(1 / 60.f);
    for (auto _ : state) engine->frame(1 / 60.f);
}
BENCHMARK(BM_Frame10000Behaviours)->Unit(benchmark::kMillisecond);

static void BM_Frame10000Tweens(benchmark::State& state) {
    auto engine = makeEngine();
    auto scene = std::make_unique<Scene>(*engine, "bench", -1);
    std::vector<Object*> objects;
    for (int i = 0; i < 10000; ++i) objects.push_back(scene->create("o" + std::to_string(i)));
    engine->setScene(std::move(scene));
    // At 1/60 s a frame, 1e6 s lasts 60 million frames, so no tween reaches its end while timed
    // and all 10,000 stay active.
    for (Object* o : objects) engine->tweens().moveLocal(*o, {1, 2, 3}, 1e6f).loops(-1, LoopType::Yoyo);
    engine->frame(1 / 60.f);
    for (auto _ : state) engine->frame(1 / 60.f);
}
BENCHMARK(BM_Frame10000Tweens)->Unit(benchmark::kMillisecond);

// 1,000 routines waiting; 100 of them resume in each frame (waits of 10 frames).
static void BM_Frame1000Routines100Resuming(benchmark::State& state) {
    auto engine = makeEngine();
    auto scene = std::make_unique<Scene>(*engine, "bench", -1);
    Waiter* w = scene->create("w")->add<Waiter>();
    engine->setScene(std::move(scene));
    // Starting a batch of 100 per frame staggers the due times: the batches of frames 0 to 9 come
    // due one after another, then repeat. Without the frame between batches all 1,000 would resume
    // together.
    for (int frame = 0; frame < 10; ++frame) {
        // Ten frames less 0.1 ms is about 0.16657 s. The small cut keeps rounding in the summed
        // time from pushing a resume into an eleventh frame, while nine frames, 0.15 s, are still
        // too short.
        for (int i = 0; i < 100; ++i) w->startRoutine(w->wait(10 / 60.0 - 1e-4));
        engine->frame(1 / 60.f);
    }
    for (auto _ : state) engine->frame(1 / 60.f);
}
BENCHMARK(BM_Frame1000Routines100Resuming)->Unit(benchmark::kMicrosecond);

static void BM_LoadAndBuild2000ObjectScene(benchmark::State& state) {
    auto engine = makeEngine();
    // 2,000 objects written out in full, as a scene file would hold them.
    nlohmann::json objects = nlohmann::json::array();
    // 100 groups, each one parent and 19 children, give 100 × 20 = 2,000 objects; the 1,900
    // children carry the camera and the behaviour.
    for (int i = 0; i < 100; ++i) {
        nlohmann::json group = {{"name", "g" + std::to_string(i)}, {"children", nlohmann::json::array()}};
        for (int k = 0; k < 19; ++k)
            group["children"].push_back({{"name", "o" + std::to_string(k)},
                                         {"tag", "piece"},
                                         {"position", {k, 0.5, -k}},
                                         {"rotation", {0, 15 * k, 0}},
                                         {"components", {{{"type", "camera"}, {"fov", 40}}}},
                                         {"behaviours", {{{"type", "Trivial"}}}}});
        objects.push_back(group);
    }
    // Written to text once, outside the loop, so the timing includes parsing but not serialising.
    const std::string text = nlohmann::json({{"objects", objects}}).dump();
    SceneBuilder builder(*engine, nullptr);
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        auto scene = builder.buildScene(doc, "bench.json", "bench", -1);
        // Each pass replaces the scene set by the pass before, so whatever setScene does to swap
        // them is part of the figure.
        engine->setScene(std::move(scene));
        benchmark::DoNotOptimize(engine->scene());
    }
}
BENCHMARK(BM_LoadAndBuild2000ObjectScene)->Unit(benchmark::kMillisecond);
