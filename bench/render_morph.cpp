// Blend-shape morphs and slime-style normal recomputation on a mesh of about
// 10,000 vertices: the work a squeezed toy costs the CPU in a frame.
#include <benchmark/benchmark.h>

#include "engine/render/mesh_instance.hpp"
#include "engine/render/procedural_shapes.hpp"
#include "toys/squeeze/squeeze_meshes.hpp"

namespace {

// 6 faces of 41 × 41 vertices: 10,086.
fb::MeshPtr tenThousandVertexBall() {
    static const fb::MeshPtr ball = std::make_shared<const fb::MeshData>(game::makeBall(0.5f, 40, 0.5f));
    return ball;
}

void BM_MorphOneFullShape(benchmark::State& state) {
    fb::MeshInstance inst(tenThousandVertexBall());
    float w = 0;
    for (auto _ : state) {
        w = w >= 100 ? 1 : w + 1;  // a new weight every frame, as a squeeze tween gives
        inst.setBlendWeight(0, w);
        benchmark::DoNotOptimize(inst.positions().data());
        benchmark::DoNotOptimize(inst.normals().data());
    }
    state.counters["vertices"] = double(inst.vertexCount());
}
BENCHMARK(BM_MorphOneFullShape)->Unit(benchmark::kMillisecond);

void BM_UnchangedWeightCostsNothing(benchmark::State& state) {
    fb::MeshInstance inst(tenThousandVertexBall());
    inst.setBlendWeight(0, 40);
    for (auto _ : state) {
        inst.setBlendWeight(0, 40);
        benchmark::DoNotOptimize(inst.positions().data());
        benchmark::DoNotOptimize(inst.normals().data());
    }
}
BENCHMARK(BM_UnchangedWeightCostsNothing)->Unit(benchmark::kMillisecond);

void BM_RewritePositionsAndRecomputeNormals(benchmark::State& state) {
    fb::MeshInstance inst(tenThousandVertexBall());
    std::vector<fb::Vec3> positions(inst.positions().begin(), inst.positions().end());
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        positions[0].y += 0.001f * std::sin(t);
        inst.setPositions(positions);
        benchmark::DoNotOptimize(inst.normals().data());
    }
    state.counters["vertices"] = double(inst.vertexCount());
}
BENCHMARK(BM_RewritePositionsAndRecomputeNormals)->Unit(benchmark::kMillisecond);

}  // namespace
