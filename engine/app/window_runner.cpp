// The desktop run: a window, the real clock, the player's own preferences and
// the desktop's services. SDL's side lives in DesktopWindow and SdlInput; the
// drawing in the renderer module.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/app/command_line.hpp"
#include "engine/app/desktop_window.hpp"
#include "engine/app/engine.hpp"
#include "engine/app/sdl_input.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/render/render_module.hpp"

namespace fb {

namespace {

// A stall (a window drag, a breakpoint) must not hand physics and tweens one
// huge step.
constexpr double kLongestFrame = 0.1;
constexpr double kShortestFrame = 0.001;
// While the screen stands still nothing is drawn or swapped; the game's clock
// (routines, the sound device's queue) still ticks at about this pace, asleep
// in between unless an event wakes it.
constexpr int kIdleWaitMs = 16;

struct SdlSession {
    SdlSession() {
        // The mouse is the mouse (touch emulation is ours), and touches arrive as
        // touches; the mouse events SDL makes up from them are ignored.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot start SDL (") + SDL_GetError() + ")");
        // Controllers carry the desktop's haptics; without them the game simply feels nothing.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    ~SdlSession() { SDL_Quit(); }
};

std::string screenshotName() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::string name = std::string("fidgetbox-") + stamp + ".png";
    for (int n = 2; std::filesystem::exists(name); ++n)
        name = std::string("fidgetbox-") + stamp + "-" + std::to_string(n) + ".png";
    return name;
}

Services desktopServices(const RunOptions& o) {
    Services s;
    auto log = [](const std::string& line) { std::fprintf(stderr, "fidgetbox: %s\n", line.c_str()); };
    const std::string path = o.prefs.empty() ? PrefsStore::defaultPath() : o.prefs;
    if (path.empty()) {
        log("no per-user data folder; preferences last until the game closes");
        s.prefs = std::make_shared<PrefsStore>();
    } else {
        s.prefs = std::shared_ptr<PrefsStore>(PrefsStore::openFile(path, log));
    }
    s.haptics = makeDesktopHaptics();
    s.adverts = std::make_shared<HouseAdverts>();
    s.links = makeDesktopLinks();
    return s;
}

}  // namespace

int runWindow(const RunOptions& o) {
    SdlSession sdl;
    std::optional<WindowSize> size;
    if (o.width && o.height) size = WindowSize{*o.width, *o.height};
    DesktopWindow window("fidgetbox", size ? &*size : nullptr);
    WindowSize drawable = window.drawableSize();
    const WindowSize windowSize = window.windowSize();

    const bool emulation = o.touchEmulation && SDL_GetNumTouchDevices() == 0;
    SdlInput sdlInput(emulation);
    sdlInput.setSizes(windowSize.width, windowSize.height, drawable.width, drawable.height);

    EngineOptions eo;
    eo.seed = o.seed;
    eo.width = drawable.width;
    eo.height = drawable.height;
    eo.window = true;  // the audio module opens the sound device for this
    eo.touchEmulation = emulation;
    Engine engine(eo, desktopServices(o));
    RenderModule* renderer = engine.module<RenderModule>();
    if (!renderer) throw std::logic_error("a window run without the renderer module");
    renderer->attachWindow(window.context(), drawable.width, drawable.height);

    engine.loader().loadNow(o.scene.empty() ? engine.loader().buildList().at(0) : o.scene);

    const double ticks = double(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true, screenshot = false;
    while (running) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED))
                renderer->invalidate();
            switch (sdlInput.translate(e, engine.input())) {
                case SdlInput::Action::Quit: running = false; break;
                case SdlInput::Action::Screenshot: screenshot = true; break;
                case SdlInput::Action::Resized: {
                    drawable = window.drawableSize();
                    const WindowSize w = window.windowSize();
                    sdlInput.setSizes(w.width, w.height, drawable.width, drawable.height);
                    engine.input().setScreenSize(drawable.width, drawable.height);
                    renderer->resize(drawable.width, drawable.height);
                    break;
                }
                default: break;
            }
        }
        if (!running) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        const double dt = std::clamp(double(now - last) / ticks, kShortestFrame, kLongestFrame);
        last = now;
        engine.frame(float(dt));
        if (screenshot) {
            const std::string name = screenshotName();
            renderer->writeScreenshot(name);
            std::fprintf(stderr, "fidgetbox: saved %s\n", name.c_str());
            screenshot = false;
        }
        if (renderer->drewLastFrame()) window.swap();
        else SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
    }
    std::fprintf(stderr, "fidgetbox: %llu frames, %llu drawn\n", static_cast<unsigned long long>(engine.frameCount()),
                 static_cast<unsigned long long>(renderer->framesDrawn()));
    engine.finish();
    return 0;
}

}  // namespace fb
