/*
 * Opens an SDL window with a GL context and takes both down again in reverse order. The
 * constructor starts SDL's video if nobody has, picks a size, and creates the window and then its
 * context; after that the methods only query sizes and swap buffers.
 */
#include "engine/app/desktop_window.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/gl_context.hpp"

namespace fb {

// A usable height of 1080 gives 972 and a width of 547 (546.75 rounded). A height of 200 is raised
// to the minimum of 320, which makes the window 180 wide.
WindowSize defaultWindowSize(int usableHeight) {
    if (usableHeight <= 0) return {};
    // Most of the desktop's height, leaving room for a title bar and a panel.
    const int height = std::max(320, int(std::lround(usableHeight * 0.9)));
    return {int(std::lround(height * 9.0 / 16.0)), height};
}

DesktopWindow::DesktopWindow(const std::string& title, const WindowSize* size) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot open a window: SDL's video did not start (") +
                                     SDL_GetError() + ")");
        // Remembered so that only video started here is shut down here.
        ownsVideo_ = true;
    }
    WindowSize wanted;
    if (size) {
        wanted = *size;
    } else {
        SDL_Rect usable{};
        wanted = defaultWindowSize(SDL_GetDisplayUsableBounds(0, &usable) == 0 ? usable.h : 0);
    }
    // SDL reads GL attributes when it creates the window, so they must be set before.
    GlContext::prepareWindowAttributes();
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wanted.width,
                               wanted.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        // Copied before the cleanup, which could replace SDL's error text.
        const std::string why = SDL_GetError();
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window (" + why + ")");
    }
    // A constructor that throws gets no destructor call, so the window and video are released by
    // hand.
    try {
        context_ = GlContext::createForWindow(window_);
    } catch (...) {
        SDL_DestroyWindow(window_);
        if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw;
    }
    // Vsync paces the frames; adaptive where the driver has it, plain otherwise.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
}

DesktopWindow::~DesktopWindow() {
    // The context goes first because it was made for the window destroyed next.
    context_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowSize DesktopWindow::windowSize() const {
    WindowSize s;
    SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

WindowSize DesktopWindow::drawableSize() const {
    WindowSize s;
    SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

void DesktopWindow::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace fb
