/*
 * Checks how GL contexts are created, both offscreen and for a caller's window, and what state
 * SDL's video subsystem is left in afterwards. That subsystem is global to the process, so each
 * test that starts it must also see it stopped, or the checks in the others fail. The window test
 * goes furthest and draws one frame through the renderer, then reads a pixel back.
 */
#include "engine/render/gl_context.hpp"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/gl_renderer.hpp"
#include "tests/support/scoped_env.hpp"

namespace fb {
namespace {

TEST(GlContext, OffscreenContextIsGl33CoreAndLeavesSdlAsItFoundIt) {
    // A precondition: with video already running, the last check could not show that the context
    // stopped what it started.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    {
        std::unique_ptr<GlContext> c;
        ASSERT_NO_THROW(c = GlContext::createOffscreen(GlApi::Desktop33));
        EXPECT_TRUE(epoxy_is_desktop_gl());
        // epoxy encodes the version as ten times major plus minor, so 33 means 3.3. It asks the
        // current context, so creation must also have made it current.
        EXPECT_GE(epoxy_gl_version(), 33);
        EXPECT_NE(c->description().find("OpenGL"), std::string::npos) << c->description();
        // rfind with position 0 matches only at the start, and GLSL wants #version ahead of
        // everything but blanks and comments.
        EXPECT_EQ(c->shaderHeader().rfind("#version 330 core\n", 0), 0u);
        EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

// GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so shaders
// using either would not compile without these lines. Building the header needs no context.
TEST(GlContext, GlesHeaderCarriesVersionAndPrecisions) {
    const std::string h = shaderHeaderFor(GlApi::Gles30);
    EXPECT_EQ(h.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(h.find("precision highp float;"), std::string::npos);
    EXPECT_NE(h.find("precision highp sampler2DShadow;"), std::string::npos);
}

TEST(GlContext, MissingGlDriverIsAClearErrorNotACrash) {
    // SDL loads its EGL library from the path in this variable, so a path that does not exist
    // makes context creation fail on any machine.
    const test::ScopedEnv missingDriver("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so");
    try {
        GlContext::createOffscreen();
        FAIL() << "a context without a GL library";
    } catch (const GlError& e) {
        EXPECT_NE(std::string(e.what()).find("cannot create"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO)) << "a failed attempt leaves SDL's video stopped";
}

TEST(GlContext, WindowHookMakesTheSameRendererWork) {
    // A window task sets the attributes, makes its window, then hands it over.
    // SDL's offscreen driver stands in for a display here.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GlContext::prepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("fidgetbox", 0, 0, 32, 32, SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        // The inner block destroys the renderer first, then its context, while the window still
        // exists.
        std::unique_ptr<GlContext> c;
        ASSERT_NO_THROW(c = GlContext::createForWindow(window));
        EXPECT_EQ(c->window(), window);
        RendererOptions o;
        o.width = o.height = 32;
        GlRenderer renderer(*c, o);
        RenderList list;
        // Top and bottom are alike, so there is no gradient and any pixel will do: 0.2, 0.6 and
        // 0.4 times 255 give 51, 153 and 102.
        list.backdrop = {{0.2f, 0.6f, 0.4f}, {0.2f, 0.6f, 0.4f}};
        renderer.render(list);
        renderer.present(32, 32);
        std::uint8_t px[4] = {};
        glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_NEAR(px[0], 51, 2);
        EXPECT_NEAR(px[1], 153, 2);
        EXPECT_NEAR(px[2], 102, 2);
    }
    // The window stays the caller's.
    EXPECT_EQ(SDL_GetWindowID(window) != 0, true);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // A null window is refused with an exception the caller can catch, even with video stopped.
    EXPECT_THROW(GlContext::createForWindow(nullptr), GlError);
}

}  // namespace
}  // namespace fb
