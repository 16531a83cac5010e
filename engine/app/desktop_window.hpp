#pragma once
// The desktop's game window: SDL video, a resizable high-DPI window with a
// GL context (GL 3.3 core; GLES 3.0 on phones) and vsync.
//
// Sizes: the window's size is in SDL's window coordinates; the drawable size
// is in pixels, larger on a high-DPI screen. The game draws and takes input
// in drawable pixels.
#include <memory>
#include <string>

struct SDL_Window;

namespace fb {

class GlContext;

struct WindowSize {
    int width = 540, height = 960;
};

// A portrait 9:16 window as tall as most of a desktop of `usableHeight`
// (0 when unknown: 540 × 960).
WindowSize defaultWindowSize(int usableHeight);

class DesktopWindow {
public:
    // `size` in window coordinates; none: defaultWindowSize of the main display.
    // Throws std::runtime_error (GlError for the context) when it cannot.
    DesktopWindow(const std::string& title, const WindowSize* size);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* window() const { return window_; }
    GlContext& context() const { return *context_; }
    WindowSize windowSize() const;
    WindowSize drawableSize() const;
    void swap();

private:
    bool ownsVideo_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<GlContext> context_;
};

}  // namespace fb
