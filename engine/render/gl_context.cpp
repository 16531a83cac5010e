#include "engine/render/gl_context.hpp"

#include <SDL2/SDL.h>
#include <stdlib.h>
#include <epoxy/gl.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

namespace fb {

namespace {

// Mesa unloads its DRI driver when the process exits, after the driver has
// parked a few allocations in its own globals; the leak checker of the
// sanitizer builds, which runs later still, then reports them as lost.
// Keeping the driver mapped until the very end costs nothing and keeps that
// report for real leaks.
void keepGlDriversLoaded() {
#if defined(__linux__) && !defined(__ANDROID__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

GlApi GlContext::defaultApi() {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    return GlApi::Gles30;
#else
    return GlApi::Desktop33;
#endif
}

std::string shaderHeaderFor(GlApi api) {
    if (api == GlApi::Gles30)
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2D;\n"
               "precision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

std::string GlContext::shaderHeader() const { return shaderHeaderFor(api_); }

void GlContext::prepareWindowAttributes(GlApi api) {
    SDL_GL_ResetAttributes();
    if (api == GlApi::Gles30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    // The renderer draws into its own multisampled target and only copies the
    // finished picture to the window, so the window needs no depth or samples.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

std::unique_ptr<GlContext> GlContext::createOffscreen(GlApi api) {
    // A screenshot is a frame or two. Mesa's software rasteriser would start a
    // thread per core for it, which crowds parallel test runs (and trips the
    // sanitizer build's leak checker at exit); four draw it about as fast.
    setenv("LP_NUM_THREADS", "4", 0);
    bool ownsVideo = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // Headless: never open a window on whatever display happens to exist.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const int failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (failed)
            throw GlError(std::string("cannot create an offscreen OpenGL context: SDL's offscreen video driver "
                                      "did not start (") +
                          SDL_GetError() + ")");
        ownsVideo = true;
    }
    prepareWindowAttributes(api);
    SDL_Window* window = SDL_CreateWindow("fidgetbox", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        const std::string why = SDL_GetError();
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GlError("cannot create an offscreen OpenGL context: no GL surface (" + why + ")");
    }
    std::unique_ptr<GlContext> c(new GlContext);
    c->init(window, true, ownsVideo, api);
    return c;
}

std::unique_ptr<GlContext> GlContext::createForWindow(SDL_Window* window, GlApi api) {
    if (!window) throw GlError("cannot create an OpenGL context: no window");
    std::unique_ptr<GlContext> c(new GlContext);
    c->init(window, false, false, api);
    return c;
}

void GlContext::init(SDL_Window* window, bool ownsWindow, bool ownsVideo, GlApi api) {
    // Set first, so the destructor cleans up whatever fails below.
    window_ = window;
    ownsWindow_ = ownsWindow;
    ownsVideo_ = ownsVideo;
    api_ = api;
    const char* wanted = api == GlApi::Gles30 ? "OpenGL ES 3.0" : "OpenGL 3.3 core";

    context_ = SDL_GL_CreateContext(window);
    if (!context_) throw GlError(std::string("cannot create an ") + wanted + " context (" + SDL_GetError() + ")");
    if (SDL_GL_MakeCurrent(window, static_cast<SDL_GLContext>(context_)) != 0)
        throw GlError(std::string("cannot make the GL context current (") + SDL_GetError() + ")");

    const bool desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    const bool ok = api == GlApi::Gles30 ? (!desktop && version >= 30) : (desktop && version >= 33);
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    // Desktop version strings start at the number; GLES ones name the API.
    description_ = (desktop ? "OpenGL " : "") + text(GL_VERSION) + " / " + text(GL_RENDERER);
    keepGlDriversLoaded();
    if (!ok) throw GlError(std::string("the GL context is ") + description_ + ", not " + wanted + " or newer");
}

void GlContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
        throw GlError(std::string("cannot make the GL context current (") + SDL_GetError() + ")");
}

GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace fb
