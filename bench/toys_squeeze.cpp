// The squishy toys: the slime's spring step (wide columns against a plain
// vertex-by-vertex loop over structs doing the same arithmetic), the whole
// slime frame with its mesh rewrite and normals, and each scene's CPU frame
// under scripted play.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/render/mesh_instance.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "toys/squeeze/slime_springs.hpp"

using namespace fb;

namespace {

// A slime blob of about n vertices: (segments + 1) × (rings + 1).
MeshPtr blobOf(int n) {
    const int rings = int(std::sqrt(n / 2.0)) - 1;
    const int segments = n / (rings + 1) - 1;
    return std::make_shared<MeshData>(
        makeProceduralMesh("slime_blob", {{"radius", 1.3}, {"segments", segments}, {"rings", rings}}));
}

constexpr float kDt = 1.0f / 60, kScale = 1.4f, kK = 20, kC = 5, kM = 1, kR = 1, kF = 10;
const Vec3 kPress(0.1f, 0.75f, 0.05f);

struct PlainVertex {
    Vec3 o, d, v;
};

// The plain form: one vertex at a time, as the formulas read; kept scalar.
__attribute__((optimize("no-tree-vectorize"))) void plainStep(std::vector<PlainVertex>& vs, bool pressed) {
    if (pressed)
        for (PlainVertex& x : vs) {
            const float qx = (x.d.x - kPress.x) * kScale, qy = (x.d.y - kPress.y) * kScale,
                        qz = (x.d.z - kPress.z) * kScale;
            const float sq = qx * qx + qy * qy + qz * qz;
            const float a = kDt * (kR * (kF / (sq + 1)));
            const float len = std::sqrt(sq);
            if (len > 0.00001f) {
                x.v.x = x.v.x + (qx / len) * a;
                x.v.y = x.v.y + (qy / len) * a;
                x.v.z = x.v.z + (qz / len) * a;
            }
        }
    for (PlainVertex& x : vs)
        for (int a = 0; a < 3; ++a) {
            const float e = (x.d[a] - x.o[a]) * kScale;
            float v = x.v[a] - (e * kK) * kDt;
            v = v * (kM - kC * kDt);
            x.v[a] = v;
            x.d[a] = x.d[a] + v * (kDt / kScale);
        }
}

void springsStep(game::SlimeSprings& s, bool pressed) {
    if (pressed) s.push({kPress, kScale, kF, kR, kDt});
    s.integrate({kScale, kK, kC, kM, kDt});
}

}  // namespace

// Integration of every vertex and one push, wide columns.
static void BM_SlimeSprings(benchmark::State& state) {
    const MeshPtr mesh = blobOf(int(state.range(0)));
    game::SlimeSprings s;
    s.reset(mesh->positions);
    for (auto _ : state) {
        springsStep(s, true);
        benchmark::DoNotOptimize(s.dx.data());
    }
    state.counters["vertices"] = double(mesh->vertexCount());
}
BENCHMARK(BM_SlimeSprings)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The same arithmetic one vertex at a time over an array of structs.
static void BM_SlimeSpringsPlain(benchmark::State& state) {
    const MeshPtr mesh = blobOf(int(state.range(0)));
    std::vector<PlainVertex> vs;
    for (const Vec3& p : mesh->positions) vs.push_back({p, p, Vec3(0)});
    for (auto _ : state) {
        plainStep(vs, true);
        benchmark::DoNotOptimize(vs.data());
    }
    // Both forms must agree to the last bit; a benchmark that did not would be measuring something else.
    game::SlimeSprings s;
    s.reset(mesh->positions);
    std::vector<PlainVertex> check;
    for (const Vec3& p : mesh->positions) check.push_back({p, p, Vec3(0)});
    for (int i = 0; i < 30; ++i) {
        springsStep(s, i < 20);
        plainStep(check, i < 20);
    }
    for (std::size_t i = 0; i < check.size(); ++i)
        if (s.displaced(i) != check[i].d) state.SkipWithError("the wide and the plain step differ");
    state.counters["vertices"] = double(mesh->vertexCount());
}
BENCHMARK(BM_SlimeSpringsPlain)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// A whole slime frame: integration, one push, the rewrite of the mesh's
// positions and its normals worked out again.
static void BM_SlimeFrame(benchmark::State& state) {
    const MeshPtr mesh = blobOf(int(state.range(0)));
    MeshInstance instance(mesh);
    game::SlimeSprings s;
    s.reset(mesh->positions);
    std::vector<Vec3> positions(mesh->vertexCount());
    for (auto _ : state) {
        springsStep(s, true);
        s.displaced(positions);
        instance.setPositions(positions);
        benchmark::DoNotOptimize(instance.normals().data());
    }
    state.counters["vertices"] = double(mesh->vertexCount());
}
BENCHMARK(BM_SlimeFrame)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// ---- scenes under scripted play -------------------------------------------------

namespace {

struct Step {
    int frame;  // within the 240-frame loop
    TraceEvent::Kind kind;
    Vec2 point;
    std::string object = {};
    double value = 0;
};

std::vector<Step> scriptFor(const std::string& scene) {
    using K = TraceEvent::Kind;
    if (scene == "fidgetball") {
        std::vector<Step> s;
        for (int i = 0; i < 12; ++i) {
            const Vec2 p(400 + 40 * (i % 7), 900 + 50 * (i % 5));
            s.push_back({i * 20, K::Down, p});
            s.push_back({i * 20 + 2, K::Up, p});
        }
        return s;
    }
    if (scene == "pipes") {
        std::vector<Step> s;
        for (int i = 0; i < 24; ++i) s.push_back({i * 10, K::Slider, {}, "Canvas/S" + std::to_string(1 + i % 3), (i * 37) % 100});
        s.push_back({235, K::Down, Vec2(540, 1200)});
        s.push_back({238, K::Up, Vec2(540, 1200)});
        return s;
    }
    // A finger pressing the middle of the toy, held and moved a little, lifted, again.
    const Vec2 c = scene == "capsule" ? Vec2(540, 1150) : scene == "slime" ? Vec2(540, 1000) : Vec2(540, 960);
    std::vector<Step> s{{0, K::Down, c}};
    for (int f = 10; f < 150; f += 10) s.push_back({f, K::Move, c + Vec2((f % 40) - 20, (f % 30) - 15)});
    s.push_back({150, K::Up, c});
    s.push_back({180, K::Down, c});
    s.push_back({184, K::Up, c});
    return s;
}

}  // namespace

static void BM_SceneFrame(benchmark::State& state, const std::string& scene) {
    EngineOptions o;
    o.echoLog = false;
    o.width = 1080;
    o.height = 1920;
    Engine engine(o, Services::recording());
    engine.loader().loadNow(scene);
    const auto script = scriptFor(scene);
    std::vector<const Step*> atFrame[240];
    for (const Step& s : script) atFrame[s.frame % 240].push_back(&s);
    std::uint64_t frame = 0;
    engine.setFrameStartHook([&] {
        for (const Step* s : atFrame[frame % 240]) {
            TraceEvent e;
            e.kind = s->kind;
            e.id = 0;
            if (!s->object.empty()) e.object = s->object;
            else e.point = s->point;
            e.value = s->value;
            applyTraceEvent(engine, e);
        }
        ++frame;
    });
    // Warm up a full loop of the script.
    for (int i = 0; i < 240; ++i) engine.frame(1 / 60.f);
    for (auto _ : state) engine.frame(1 / 60.f);
}
BENCHMARK_CAPTURE(BM_SceneFrame, fidgetball, std::string("fidgetball"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, octopus, std::string("octopus"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, squeezeball, std::string("squeezeball"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, capsule, std::string("capsule"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, pipes, std::string("pipes"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SceneFrame, slime, std::string("slime"))->Unit(benchmark::kMicrosecond);
