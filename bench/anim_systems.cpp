// Per-frame costs of the animation slot: animators sampling their clips and
// particle emitters simulating, and a behaviour rewriting every particle.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.hpp"
#include "engine/app/engine.hpp"
#include "engine/particles/particle_emitter.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/scene/scene.hpp"

using namespace fb;

namespace {

// Holds the weights in a plain array with no mesh behind it, so writing a blend track costs one
// store. The index is not checked: callers must keep it within 0 to 3, the range blendShapeCount()
// reports.
class BenchBlendShapes : public Component, public BlendShapes {
    FB_COMPONENT(BenchBlendShapes, "benchBlendShapes")
public:
    float weights[4] = {};
    int blendShapeCount() const override { return 4; }
    float blendShapeWeight(int i) const override { return weights[i]; }
    void setBlendShapeWeight(int i, float w) override { weights[i] = w; }
};
FB_DESCRIBE(BenchBlendShapes) {}

std::unique_ptr<Engine> makeEngine() {
    EngineOptions o;
    o.echoLog = false;
    return std::make_unique<Engine>(o, Services::recording());
}

// A looping squeeze: a morph, a bob and a wobble, with an event each loop.
const nlohmann::json kSqueeze = nlohmann::json::parse(R"({
  "flags": {"playIt": true},
  "clips": {"squeeze": {"loop": true, "tracks": [
      {"blend": [[0, 0], [0.3, 100], [0.6, 0]], "interp": "smooth"},
      {"position": [[0, [0, 0, 0]], [0.3, [0, -0.2, 0]], [0.6, [0, 0, 0]]]},
      {"rotation": [[0, [0, 0, 0]], [0.6, [0, 360, 0]]]}]},
    "rest": {"tracks": [{"blend": [[0, 0]]}]}},
  "states": {"idle": "rest", "squeeze": "squeeze"},
  "entry": "idle",
  "transitions": [{"from": "idle", "to": "squeeze", "when": "playIt", "fade": 0.1},
                  {"from": "squeeze", "to": "idle", "when": "!playIt", "fade": 0.1}]
})");

}  // namespace

static void BM_Animators(benchmark::State& state) {
    auto engine = makeEngine();
    auto scene = std::make_unique<Scene>(*engine, "bench", -1);
    // The raw pointers outlive the move of the scene below: moving the unique_ptr changes the
    // owner, not the address of the Scene.
    std::vector<Object*> objects;
    for (int i = 0; i < state.range(0); ++i) {
        Object* o = scene->create("o" + std::to_string(i));
        o->add<BenchBlendShapes>();
        objects.push_back(o);
    }
    engine->setScene(std::move(scene));
    // The shared description starts with playIt true, so the condition for leaving idle holds
    // without anything here setting it. The way back needs playIt false, so the animators stay in
    // the looping squeeze while they are timed.
    for (Object* o : objects) o->add<Animator>()->configure(kSqueeze);
    // An untimed frame takes the first-frame work out of the measurement.
    engine->frame(1 / 60.f);
    for (auto _ : state) engine->frame(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Animators)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

static void BM_ParticlesSimulate(benchmark::State& state) {
    auto engine = makeEngine();
    auto scene = std::make_unique<Scene>(*engine, "bench", -1);
    Object* o = scene->create("fx");
    engine->setScene(std::move(scene));
    auto* fx = o->add<ParticleEmitter>();
    const int n = static_cast<int>(state.range(0));
    fx->maxParticles = n;
    fx->rate = n;  // keeps the emitter full as particles die
    // The midpoint is 1 s, so n births a second balance at roughly n alive: 1,000 a second times 1
    // s is 1,000 particles. Changing this range without the rate would shift the population being
    // measured.
    fx->lifetime = {0.8f, 1.2f};
    fx->speed = {1, 3};
    fx->gravity = 0.2f;
    fx->shape.kind = EmitterShape::Cone;
    fx->space = SimulationSpace::World;
    fx->play();
    // 120 frames are 2 s, longer than the longest life of 1.2 s, so particles are already dying
    // and being replaced when timing starts.
    for (int i = 0; i < 120; ++i) engine->frame(1 / 60.f);
    for (auto _ : state) engine->frame(1 / 60.f);
    // Counts the particles alive at the end rather than the cap, as births and deaths can leave
    // the emitter a little below it.
    state.SetItemsProcessed(state.iterations() * fx->particleCount());
}
BENCHMARK(BM_ParticlesSimulate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// What the plasma globe does every frame while touched: read, move, write back.
static void BM_ParticlesReadWrite(benchmark::State& state) {
    auto engine = makeEngine();
    auto scene = std::make_unique<Scene>(*engine, "bench", -1);
    Object* o = scene->create("fx");
    engine->setScene(std::move(scene));
    auto* fx = o->add<ParticleEmitter>();
    fx->maxParticles = static_cast<int>(state.range(0));
    fx->lifetime = 1000;
    // One burst up to the cap. No frame runs in the timed loop, so emission and ageing play no
    // part in it.
    fx->emit(fx->maxParticles);
    std::vector<Particle> buffer(fx->maxParticles);
    for (auto _ : state) {
        const int got = fx->getParticles(buffer);
        for (int i = 0; i < got; ++i) buffer[i].position = Vec3(0, 2, 0);
        // Hands back just the got entries that were read; the tail of the buffer may still hold
        // default particles.
        fx->setParticles(std::span(buffer.data(), got));
        benchmark::DoNotOptimize(fx->particles().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticlesReadWrite)->Arg(1000)->Unit(benchmark::kMicrosecond);
