// Per-frame costs of the user interface on a menu-sized canvas: 30 activity
// buttons (a rounded card, an icon and a label each) and a slider, with a
// finger dragging across them.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui_module.hpp"
#include "engine/ui/ui_text.hpp"

using namespace fb;

namespace {

nlohmann::json menu() {
    nlohmann::json buttons = nlohmann::json::array();
    for (int i = 0; i < 30; ++i) {
        const int col = i % 3, row = i / 3;
        buttons.push_back({{"name", "Toy" + std::to_string(i)},
                           {"position", {-340 + col * 340, 800 - row * 180, 0}},
                           {"components", {{{"type", "rect"}, {"size", {300, 160}}},
                                           {{"type", "image"}, {"sprite", "rounded"}, {"color", "#ffd166"}},
                                           {{"type", "button"}}}},
                           {"children", {{{"name", "Icon"},
                                          {"position", {-100, 0, 0}},
                                          {"components", {{{"type", "rect"}, {"size", {96, 96}}},
                                                          {{"type", "image"}, {"sprite", "icon/popit"}}}}},
                                         {{"name", "Label"},
                                          {"position", {50, 0, 0}},
                                          {"components", {{{"type", "rect"}, {"size", {180, 120}}},
                                                          {{"type", "text"}, {"text", "Pop it " + std::to_string(i)},
                                                           {"fontSize", 40}}}}}}}});
    }
    buttons.push_back({{"name", "Level"},
                       {"position", {0, -900, 0}},
                       {"components", {{{"type", "rect"}, {"size", {800, 60}}}, {{"type", "image"}}, {{"type", "slider"}}}}});
    return {{"objects", {{{"name", "Canvas"}, {"components", {{{"type", "canvas"}}}}, {"children", buttons}}}}};
}

std::unique_ptr<Engine> makeEngine() {
    EngineOptions o;
    o.echoLog = false;
    auto e = std::make_unique<Engine>(o, Services::recording());
    e->setScene(SceneBuilder(*e, nullptr).buildScene(menu(), "bench.json", "menu", -1));
    e->frame(1 / 60.0f);
    return e;
}

// The whole frame loop with a finger held and moving over the buttons
// (layout, hit list, pointer handling in slot 1; nothing else in the scene).
void BM_UIFrameWithDrag(benchmark::State& state) {
    auto e = makeEngine();
    e->input().fingerDown(0, {200, 1700});
    int i = 0;
    for (auto _ : state) {
        e->input().fingerMove(0, {200.0f + float(i % 600), 1700.0f - float(i % 1400)});
        e->frame(1 / 60.0f);
        ++i;
    }
}
BENCHMARK(BM_UIFrameWithDrag);

// Building the renderer's list once the atlas holds the letters and icons.
void BM_UIDrawList(benchmark::State& state) {
    auto e = makeEngine();
    UIModule& ui = *UIModule::of(*e);
    ui.drawList();
    std::size_t items = 0;
    for (auto _ : state) {
        items = ui.drawList().items.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_UIDrawList);

// A label whose text changes every frame (a counter), measured and drawn.
void BM_UIChangingLabel(benchmark::State& state) {
    auto e = makeEngine();
    UIModule& ui = *UIModule::of(*e);
    UIText* label = e->scene()->findPath("Canvas/Toy0/Label")->get<UIText>();
    int n = 0;
    for (auto _ : state) {
        label->setText(std::to_string(n++ % 1000) + "%");
        benchmark::DoNotOptimize(ui.drawList().items.size());
    }
}
BENCHMARK(BM_UIChangingLabel);

// A frame of the mechanics playground as a window pays it, nothing touched:
// the frame loop and the UI's draw list the renderer asks for.
void BM_UIFrameMechanicsScene(benchmark::State& state) {
    EngineOptions o;
    o.echoLog = false;
    Engine e(o, Services::recording());
    e.loader().loadNow("mechanics");
    UIModule& ui = *UIModule::of(e);
    for (int i = 0; i < 10; ++i) e.frame(1 / 60.0f);
    for (auto _ : state) {
        e.frame(1 / 60.0f);
        benchmark::DoNotOptimize(ui.drawList().items.size());
    }
}
BENCHMARK(BM_UIFrameMechanicsScene);

}  // namespace
