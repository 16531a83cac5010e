// The menu with forty activities: loading it (the catalogue read and checked,
// a card copied per line), and a frame while a finger drags the panel (layout,
// what the pointer is over, the scroll, and the UI's draw list).
#include <benchmark/benchmark.h>

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui_module.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;

namespace {

// The project's menu beside forty small activities in five groups.
struct Forty {
    fb::test::TempDir dir;
    Forty() {
        const std::string source = FIDGET_SOURCE_DIR "/scenes/";
        dir.write("menu.json", fb::test::readFile(source + "menu.json"));
        for (const char* t : {"CanvasLoading", "HomeBar"})
            dir.write(std::string("templates/") + t + ".json", fb::test::readFile(source + "templates/" + t + ".json"));
        nlohmann::json build = {{"scenes", {"menu"}}}, lines = nlohmann::json::array();
        const char* groups[] = {"pop", "music", "cutting", "balls", "gadgets"};
        for (int i = 0; i < 40; ++i) {
            char s[8];
            std::snprintf(s, sizeof s, "t%02d", i);
            dir.write(std::string(s) + ".json", R"({"objects": []})");
            build["scenes"].push_back(s);
            lines.push_back({{"scene", s}, {"title", s}, {"picture", i % 2 ? "menu/dimple" : "menu/popit"},
                             {"group", groups[i / 8]}});
        }
        dir.write("build.json", build.dump());
        dir.write("catalogue.json", nlohmann::json{{"activities", lines}}.dump());
    }
    std::unique_ptr<Engine> engine() const {
        EngineOptions o;
        o.echoLog = false;
        o.scenesDir = dir.path();
        return std::make_unique<Engine>(o, Services::recording());
    }
};

}  // namespace

static void BM_MenuLoadFortyCards(benchmark::State& state) {
    Forty f;
    auto engine = f.engine();
    for (auto _ : state) benchmark::DoNotOptimize(engine->loader().build("menu"));
}
BENCHMARK(BM_MenuLoadFortyCards)->Unit(benchmark::kMillisecond);

static void BM_MenuFrameWhileDragging(benchmark::State& state) {
    Forty f;
    auto engine = f.engine();
    engine->prefs().setInt("containerVal", 1);
    engine->loader().loadNow("menu");
    engine->frame(1 / 60.f);
    Input& in = engine->input();
    in.fingerDown(0, {540, 500});
    engine->frame(1 / 60.f);
    float y = 500;
    for (auto _ : state) {
        // Up and down over the list, so that it keeps moving within its ends.
        y = y >= 1300 ? 500 : y + 20;
        in.fingerMove(0, {540, y});
        engine->frame(1 / 60.f);
        benchmark::DoNotOptimize(UIModule::of(*engine)->drawList());
    }
}
BENCHMARK(BM_MenuFrameWhileDragging)->Unit(benchmark::kMicrosecond);
