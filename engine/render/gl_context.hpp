#pragma once
// An OpenGL context the renderer draws with: GL 3.3 core on desktop, GLES 3.0
// on phones, loaded through libepoxy.
//
// Two ways to get one. createOffscreen() is for headless screenshots: with
// SDL's video not yet running it starts SDL on its "offscreen" driver (EGL,
// Mesa's llvmpipe on a machine without a display), so it works with no
// display at all. A windowed run instead calls prepareWindowAttributes()
// before SDL_CreateWindow and then createForWindow() on that window; both
// paths end in the same GL setup.
//
// Failure to get a context is a GlError with a message that says why; the
// command line reports it and exits with status 1.
#include <memory>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace fb {

class GlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class GlApi { Desktop33, Gles30 };

class GlContext {
public:
    // GLES 3.0 on Android and in the browser (WebGL2), GL 3.3 core elsewhere.
    static GlApi defaultApi();

    static std::unique_ptr<GlContext> createOffscreen(GlApi api = defaultApi());
    // Sets SDL's GL attributes; call before creating the window with SDL_WINDOW_OPENGL.
    static void prepareWindowAttributes(GlApi api = defaultApi());
    // The window stays the caller's and must outlive the context.
    static std::unique_ptr<GlContext> createForWindow(SDL_Window* window, GlApi api = defaultApi());

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    GlApi api() const { return api_; }
    bool isGles() const { return api_ == GlApi::Gles30; }
    SDL_Window* window() const { return window_; }
    void makeCurrent();
    // Version and renderer strings, for logs.
    const std::string& description() const { return description_; }

    // The first lines of every shader for this API: the version line, and the
    // default precisions GLES wants.
    std::string shaderHeader() const;

private:
    GlContext() = default;
    void init(SDL_Window* window, bool ownsWindow, bool ownsVideo, GlApi api);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool ownsWindow_ = false;
    bool ownsVideo_ = false;
    GlApi api_ = GlApi::Desktop33;
    std::string description_;
};

// The version line and precisions for shaders of the given API.
std::string shaderHeaderFor(GlApi api);

}  // namespace fb
