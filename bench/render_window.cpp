// Whole window frames of the pop-it board at 1080 × 1920, as the player's
// window draws them: the scene drawn, copied to the window and swapped, then
// waited for with glFinish. Run it on a display of that size, e.g.
//
//     xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench_render_window
//
// (Mesa's llvmpipe there: LP_NUM_THREADS sets its threads, 0 draws on the
// calling thread alone). Without a display every benchmark is skipped.
//
// "cpu/frame" is the CPU time of the whole process a frame, every thread of
// the driver included; the time columns are the calling thread's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "engine/app/desktop_window.hpp"
#include "engine/app/engine.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/scene/scene.hpp"

namespace {

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

struct WindowScene {
    std::unique_ptr<fb::DesktopWindow> window;
    std::unique_ptr<fb::Engine> engine;
    fb::RenderModule* module = nullptr;

    explicit WindowScene(const char* scene) {
        const fb::WindowSize size{1080, 1920};
        window = std::make_unique<fb::DesktopWindow>("bench", &size);
        const fb::WindowSize drawable = window->drawableSize();
        fb::EngineOptions o;
        o.echoLog = false;
        o.window = true;
        o.width = drawable.width;
        o.height = drawable.height;
        engine = std::make_unique<fb::Engine>(o, fb::Services::recording());
        module = engine->module<fb::RenderModule>();
        module->attachWindow(window->context(), drawable.width, drawable.height);
        engine->loader().loadNow(scene);
        for (int i = 0; i < 30; ++i) frame();
    }
    ~WindowScene() {
        engine->finish();
        engine.reset();
    }
    void frame() {
        module->invalidate();  // drawn whether or not anything moved
        engine->frame(1 / 60.f);
        if (module->drewLastFrame()) window->swap();
        glFinish();
    }
};

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) return true;
    state.SkipWithError("no display (run it under xvfb-run)");
    return false;
}

void windowFrames(benchmark::State& state, const char* scene, const char* mover) {
    if (!haveDisplay(state)) return;
    WindowScene w(scene);
    fb::Object* moving = mover ? w.engine->scene()->findPath(mover) : nullptr;
    if (mover && !moving) {
        state.SkipWithError("no such object");
        return;
    }
    const fb::Vec3 rest = moving ? moving->transform().localPosition() : fb::Vec3(0);
    const std::uint64_t shadowsBefore = w.module->renderer()->stats().shadowMapRenders;
    const double cpuBefore = processCpuSeconds();
    int n = 0;
    for (auto _ : state) {
        // A shadow caster a little lower every other frame: the shadow map is drawn again each frame.
        if (moving) moving->transform().setLocalPosition(rest + fb::Vec3(0, (++n & 1) * 0.001f, 0));
        w.frame();
    }
    const double frames = double(state.iterations());
    state.counters["cpu/frame_ms"] = (processCpuSeconds() - cpuBefore) * 1e3 / frames;
    state.counters["shadow_maps"] = double(w.module->renderer()->stats().shadowMapRenders - shadowsBefore) / frames;
}

// Nothing moves: the shadow map is kept, everything else is drawn.
void BM_PopitWindowFrame(benchmark::State& state) { windowFrames(state, "popit", nullptr); }
BENCHMARK(BM_PopitWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// A bubble moving (as while one pops): the shadow map is drawn again too.
void BM_PopitWindowFrameCasterMoving(benchmark::State& state) {
    windowFrames(state, "popit", "Board/Back/b07");
}
BENCHMARK(BM_PopitWindowFrameCasterMoving)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

// SDL's video must run for the window's whole life, so it starts before any benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bool video = SDL_Init(SDL_INIT_VIDEO) == 0;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (video) SDL_Quit();
    return 0;
}
