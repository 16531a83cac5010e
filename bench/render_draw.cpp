// The CPU side of a frame of 500 items: building the draw list, the shadow
// pass and the lit pass, issuing the GL calls. The GPU's work is waited for
// outside the timed region, so only what the game thread pays is measured.
// On Mesa's llvmpipe the driver shades vertices on the calling thread, so the
// figure also holds that work; small meshes keep it close to submission cost.
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/frame_plan.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/procedural_shapes.hpp"
#include "toys/pop/pop_meshes.hpp"

namespace {

struct Scene {
    std::unique_ptr<fb::GlContext> context = fb::GlContext::createOffscreen();
    std::unique_ptr<fb::GlRenderer> renderer;
    fb::RenderList list;
    std::vector<std::shared_ptr<fb::MeshInstance>> instances;

    Scene(bool shadows, int count) {
        fb::RendererOptions o;
        o.width = 128;
        o.height = 128;
        o.shadowMapSize = 512;
        renderer = std::make_unique<fb::GlRenderer>(*context, o);
        list.camera = fb::RenderCamera::lookAt({0, 12, 14}, {0, 0, 0}, {0, 1, 0}, 50, 1);
        list.light.shadows = shadows;
        // Five kinds of small mesh, a tenth of the items morphing instances.
        const fb::MeshPtr meshes[5] = {
            std::make_shared<const fb::MeshData>(fb::makeRoundedBox({fb::Vec3(0.5f), 0.05f, 2, {1, 1, 1}})),
            std::make_shared<const fb::MeshData>(fb::makeSphere(0.25f, 12, 6)),
            std::make_shared<const fb::MeshData>(fb::makeCylinder(0.2f, 0.5f, 12, true)),
            std::make_shared<const fb::MeshData>(fb::makeTorus(0.25f, 0.08f, 12, 6)),
            std::make_shared<const fb::MeshData>(game::makeBubble({0.15f, 0.08f, 0.03f, 0.45f, true, 12, 3})),
        };
        for (int i = 0; i < count; ++i) {
            fb::DrawItem item;
            const fb::Vec3 at((i % 25) * 0.6f - 7.2f, 0, (i / 25) * 0.6f - 6.0f);
            item.model = glm::translate(fb::Mat4(1), at);
            if (i % 10 == 4) {
                instances.push_back(std::make_shared<fb::MeshInstance>(meshes[4]));
                item.instance = instances.back();
            } else {
                item.mesh = meshes[i % 5];
            }
            item.material.baseColor = {0.4f + 0.1f * (i % 6), 0.7f, 0.9f - 0.1f * (i % 4), i % 50 == 7 ? 0.6f : 1.0f};
            list.items.push_back(item);
        }
        renderer->render(list);  // uploads happen here, not in the timed frames
        glFinish();
    }
};

void drawFrames(benchmark::State& state, bool shadows) {
    Scene scene(shadows, int(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // Every instance's weight moves each frame, as during a squeeze.
        ++frame;
        for (auto& inst : scene.instances) inst->setBlendWeight(0, float(frame % 100));
        scene.renderer->render(scene.list);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draws"] = scene.renderer->stats().drawCalls;
}

// The engine's own share: sorting, matrices, colours, the shadow frame, with
// geometry looked up from a stand-in for the GPU cache. This is what a real
// GPU driver would add its (much smaller than llvmpipe's) per-draw cost to.
void BM_Plan500Items(benchmark::State& state) {
    fb::RenderList list;
    list.camera = fb::RenderCamera::lookAt({0, 12, 14}, {0, 0, 0}, {0, 1, 0}, 50, 1);
    fb::GpuGeometry box{1, 36, {fb::Vec3(-0.25f), fb::Vec3(0.25f)}};
    auto mesh = std::make_shared<const fb::MeshData>();
    for (int i = 0; i < 500; ++i) {
        fb::DrawItem item;
        item.mesh = mesh;
        item.model = glm::translate(fb::Mat4(1), fb::Vec3((i % 25) * 0.6f - 7.2f, 0, (i / 25) * 0.6f - 6.0f));
        item.material.baseColor.a = i % 50 == 7 ? 0.6f : 1.0f;
        list.items.push_back(item);
    }
    fb::FramePlan plan;
    const fb::FramePlan::GeometryLookup lookup = [&box](const fb::DrawItem&) { return &box; };
    for (auto _ : state) {
        plan.build(list, lookup, 2048);
        benchmark::DoNotOptimize(plan.opaque.data());
    }
}
BENCHMARK(BM_Plan500Items)->Unit(benchmark::kMillisecond);

// Submission alone: 500 separate draws of a single triangle each (every item
// its own mesh, so nothing batches), leaving the driver next to no vertex work.
void BM_Submit500SeparateDraws(benchmark::State& state) {
    Scene scene(false, 0);
    for (int i = 0; i < 500; ++i) {
        fb::MeshData tri;
        tri.positions = {{0, 0, 0}, {0.2f, 0, 0}, {0, 0.2f, 0}};
        tri.normals.assign(3, fb::Vec3(0, 0, 1));
        tri.indices = {0, 1, 2};
        fb::DrawItem item;
        item.mesh = std::make_shared<const fb::MeshData>(std::move(tri));
        item.model = glm::translate(fb::Mat4(1), fb::Vec3((i % 25) * 0.6f - 7.2f, 0, (i / 25) * 0.6f - 6.0f));
        scene.list.items.push_back(item);
    }
    scene.renderer->render(scene.list);
    glFinish();
    for (auto _ : state) {
        scene.renderer->render(scene.list);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draws"] = scene.renderer->stats().drawCalls;
}
BENCHMARK(BM_Submit500SeparateDraws)->Unit(benchmark::kMillisecond);

void BM_Draw500Items(benchmark::State& state) { drawFrames(state, false); }
void BM_Draw500ItemsWithShadows(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_Draw500Items)->Arg(500)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw500ItemsWithShadows)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
