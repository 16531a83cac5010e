// The browser run: the page's canvas is the window, the browser calls one
// frame per animation frame, and the services are the browser's own
// (engine/app/web_services.cpp). Stands in for window_runner.cpp in the web
// build only.
#ifdef __EMSCRIPTEN__
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/app/command_line.hpp"
#include "engine/app/engine.hpp"
#include "engine/app/sdl_input.hpp"
#include "engine/app/web_services.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/render/render_module.hpp"

// In web/page_library.js: the page drops its loading indicator, or shows why
// the game stopped.
extern "C" void fidget_web_first_frame();
extern "C" void fidget_web_stopped(const char* why);

namespace fb {

namespace {

// As on desktop: a stall (a tab in the background) must not hand physics and
// tweens one huge step.
constexpr double kLongestFrame = 0.1;
constexpr double kShortestFrame = 0.001;

bool browserHasTouch() {
    return EM_ASM_INT({
        return (typeof navigator !== 'undefined' && navigator.maxTouchPoints > 0) ||
               (typeof window !== 'undefined' && 'ontouchstart' in window);
    }) != 0;
}

// "?events" in the page's address keeps the event log in the page's file
// system (/tmp/events.jsonl), where the browser test reads it.
bool eventLogWanted() {
    return EM_ASM_INT({
        try { return new URLSearchParams(location.search).has('events') ? 1 : 0; } catch (e) { return 0; }
    }) != 0;
}

struct WebSession {
    SDL_Window* window = nullptr;
    std::unique_ptr<GlContext> context;
    std::unique_ptr<SdlInput> sdlInput;
    std::unique_ptr<Engine> engine;
    RenderModule* renderer = nullptr;
    bool eventFile = false;
    // The events of the frame just run, added to the page's log file.
    void appendEvents() {
        std::ofstream out("/tmp/events.jsonl", std::ios::app);
        for (const auto& e : engine->events().entries()) out << e.dump() << '\n';
        engine->events().clear();
    }
    bool firstFrame = true;
    double last = 0;

    ~WebSession() {
        engine.reset();
        context.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void resized() {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        sdlInput->setSizes(ww, wh, dw, dh);
        engine->input().setScreenSize(dw, dh);
        renderer->resize(dw, dh);
    }

    void frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            // Quit and the screenshot key mean nothing in a page: the tab closes it.
            if (sdlInput->translate(e, engine->input()) == SdlInput::Action::Resized) resized();
        }
        const double now = emscripten_get_now() / 1000.0;
        const double dt = std::clamp(now - last, kShortestFrame, kLongestFrame);
        last = now;
        engine->frame(float(dt));
        if (eventFile) appendEvents();
        if (firstFrame) {
            firstFrame = false;
            fidget_web_first_frame();
        }
    }
};

std::unique_ptr<WebSession> session;

void frameCallback() {
    try {
        session->frame();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fidgetbox: internal error: %s\n", e.what());
        emscripten_cancel_main_loop();
        fidget_web_stopped("Something went wrong. Reload the page to play again.");
    }
}

}  // namespace

static int startInPage(const RunOptions& o);

int runWindow(const RunOptions& o) {
    try {
        return startInPage(o);
    } catch (const GlError& e) {
        fidget_web_stopped("This browser cannot draw fidgetbox: it needs WebGL 2.");
        throw;
    } catch (const std::exception& e) {
        fidget_web_stopped("fidgetbox could not start. Reload the page to try again.");
        throw;
    }
}

static int startInPage(const RunOptions& o) {
    // The mouse is the mouse and touches arrive as touches, as on desktop.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Keys go to the page too (the browser's own shortcuts keep working).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start SDL (") + SDL_GetError() + ")");

    auto s = std::make_unique<WebSession>();
    GlContext::prepareWindowAttributes(GlApi::Gles30);
    // The page sizes the canvas with CSS; a resizable window follows it.
    s->window = SDL_CreateWindow("fidgetbox", 0, 0, o.width.value_or(540), o.height.value_or(960),
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s->window) throw std::runtime_error(std::string("cannot open the canvas (") + SDL_GetError() + ")");
    s->context = GlContext::createForWindow(s->window, GlApi::Gles30);

    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(s->window, &ww, &wh);
    SDL_GL_GetDrawableSize(s->window, &dw, &dh);
    // A touch screen sends touches; the mouse stands in for a finger only without one.
    const bool emulation = o.touchEmulation && !browserHasTouch();
    s->sdlInput = std::make_unique<SdlInput>(emulation);
    s->sdlInput->setSizes(ww, wh, dw, dh);

    auto log = [](const std::string& line) { std::fprintf(stderr, "fidgetbox: %s\n", line.c_str()); };
    Services services;
    services.prefs = openWebPrefs(webPrefsPath(), log);
    services.haptics = makeWebHaptics();
    services.adverts = std::make_shared<HouseAdverts>();
    services.links = makeWebLinks();

    EngineOptions eo;
    eo.seed = o.seed;
    eo.width = dw;
    eo.height = dh;
    eo.window = true;  // the audio module opens emscripten's OpenAL; the page resumes it on the first touch
    eo.touchEmulation = emulation;
    s->engine = std::make_unique<Engine>(eo, std::move(services));
    s->renderer = s->engine->module<RenderModule>();
    if (!s->renderer) throw std::logic_error("a window run without the renderer module");
    s->renderer->attachWindow(*s->context, dw, dh);
    if (eventLogWanted()) {
        // Kept in memory and appended to the file after every frame: the page
        // never ends its run, so a log that takes its place at the end (as
        // the desktop's outputs do) would never appear.
        s->engine->events().setKeepInMemory(true);
        s->eventFile = true;
    }
    s->engine->loader().loadNow(o.scene.empty() ? s->engine->loader().buildList().at(0) : o.scene);
    s->last = emscripten_get_now() / 1000.0;

    // main() returns and the page keeps running: the session lives on here,
    // and the browser calls a frame at every animation frame.
    session = std::move(s);
    emscripten_set_main_loop(frameCallback, 0, 0);
    return 0;
}

}  // namespace fb
#endif
