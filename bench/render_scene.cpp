// Drawing a scene, split in two: the CPU walk that turns 500 objects into the
// frame's render list (no GL at all; the goal is under 1 ms a frame), and, for
// reference, a whole gallery frame at phone size on whatever GL is there
// (Mesa's llvmpipe on a machine without a GPU).
#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "engine/app/engine.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/scene_render_list.hpp"
#include "engine/scene/scene.hpp"

namespace {

using json = nlohmann::json;

// 500 toys in a 25 × 20 grid: five kinds of mesh, every tenth a bubble with a
// weight of its own, grouped under parents like a real board, and two
// fountains of particles.
json fiveHundredObjects() {
    const char* kinds[5] = {"rounded_box", "sphere", "cylinder", "torus", "bubble"};
    const char* colours[4] = {"pink", "mint", "sky", "lemon"};
    json rows = json::array();
    for (int r = 0; r < 20; ++r) {
        json row = {{"name", "Row" + std::to_string(r)}, {"position", {0, 0, r * 0.6 - 6}}, {"children", json::array()}};
        for (int c = 0; c < 25; ++c) {
            const int i = r * 25 + c;
            json mesh = {{"type", "mesh"}, {"generator", kinds[i % 5]}, {"material", colours[i % 4]}};
            if (i % 10 == 4) mesh["blend"] = {40};
            row["children"].push_back(
                {{"name", "T" + std::to_string(c)}, {"position", {c * 0.6 - 7.2, 0, 0}}, {"components", {mesh}}});
        }
        rows.push_back(row);
    }
    for (int f = 0; f < 2; ++f)
        rows.push_back({{"name", "Fountain" + std::to_string(f)},
                        {"position", {f * 4 - 2, 0.5, 0}},
                        {"components", {{{"type", "particles"}, {"rate", 100}, {"maxParticles", 200}}}}});
    rows.push_back({{"name", "Cam"},
                    {"tag", "MainCamera"},
                    {"position", {0, 12, 14}},
                    {"rotation", {-40, 0, 0}},
                    {"components", {{{"type", "camera"}}}}});
    rows.push_back({{"name", "Sun"}, {"rotation", {-60, 300, 0}}, {"components", {{{"type", "light"}}}}});
    return {{"backdrop", {{"top", "#f7f1fb"}, {"bottom", "#d7e3f6"}}}, {"objects", rows}};
}

void BM_FillRenderList500(benchmark::State& state) {
    fb::Engine engine(fb::EngineOptions{.echoLog = false}, fb::Services::recording());
    fb::SceneBuilder builder(engine, nullptr);
    engine.setScene(builder.buildScene(fiveHundredObjects(), "bench.json", "bench", -1));
    for (int i = 0; i < 60; ++i) engine.frame(1 / 60.f);  // fountains full
    fb::RenderList list;
    fb::fillRenderList(*engine.scene(), {1080, 1920}, list);
    for (auto _ : state) {
        fb::fillRenderList(*engine.scene(), {1080, 1920}, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = double(list.items.size());
    state.counters["particles"] = double(list.billboards.size());
}
BENCHMARK(BM_FillRenderList500)->Unit(benchmark::kMicrosecond);

// One frame of the gallery at 1080 × 1920 through the renderer module,
// waited for to the end of the GPU's work.
void sceneFrame1080x1920(benchmark::State& state, const char* scene) {
    fb::EngineOptions o;
    o.echoLog = false;
    o.screenshot = "unused.png";  // brings the module and its offscreen context
    fb::Engine engine(o, fb::Services::recording());
    engine.loader().loadNow(scene);
    for (int i = 0; i < 30; ++i) engine.frame(1 / 60.f);
    auto* module = engine.module<fb::RenderModule>();
    fb::RenderList list;
    module->collect(list);
    module->renderer()->render(list);
    glFinish();
    for (auto _ : state) {
        module->collect(list);
        module->renderer()->render(list);
        glFinish();
    }
}
void BM_GalleryFrame1080x1920(benchmark::State& state) { sceneFrame1080x1920(state, "gallery"); }
BENCHMARK(BM_GalleryFrame1080x1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// The pop-it board: most of the screen is lit soft toy with soft shadows.
void BM_PopitFrame1080x1920(benchmark::State& state) { sceneFrame1080x1920(state, "popit"); }
BENCHMARK(BM_PopitFrame1080x1920)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
