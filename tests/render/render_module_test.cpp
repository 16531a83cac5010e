/*
 * Checks rendering from two sides: by running the built program and reading the PNG it leaves, and
 * by stepping an Engine in this process and asking its RenderModule what it drew. The in-process
 * tests load a scene, run frames and then call finish(), which is where a headless run draws and
 * writes its picture. Counters for contexts, mesh uploads and drawn frames show that work was left
 * out, which the picture alone could not.
 */
#include "engine/render/render_module.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/app/engine.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/temp_dir.hpp"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace fb {
namespace {

using test::Outcome;
using test::runCommand;
using test::TempDir;

Outcome run(const std::string& args, const std::string& env = "") {
    // The settings stand in front of the program in shell syntax, so they apply to this one
    // command only. The arguments are passed on as they are, and callers must quote their own
    // paths.
    return runCommand(env + " '" + FIDGET_EXE + "' " + args);
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Four bytes per pixel, row by row from the top: in a picture 240 wide, (120, 160) starts at
    // byte (160 * 240 + 120) * 4 = 154080. Nothing checks the range, so tests compare the size
    // before they look at pixels.
    const unsigned char* at(int x, int y) const { return &rgba[(std::size_t(y) * width + x) * 4]; }
};

Picture readPng(const std::string& path) {
    Picture p;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which the fixed step in at() relies on;
    // channels receives the file's own count. When loading fails, rgba stays empty.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return p;
    p.rgba.assign(data, data + std::size_t(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

// A red box filling the middle of the view, on a blue backdrop.
const char* kRedBoxScene = R"({
  "backdrop": "#2848c8",
  "ambient": {"intensity": 0.6},
  "objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 0, 6], "components": [{"type": "camera", "fov": 40}]},
    {"name": "Box", "components": [{"type": "mesh", "generator": "rounded_box",
                                    "params": {"size": [1.6, 1.6, 1.6], "radius": 0.05},
                                    "material": {"color": "#e02020", "roughness": 0.8}}]}
  ]})";

TEST(RenderModule, HeadlessScreenshotShowsTheScene) {
    TempDir dir;
    dir.write("build.json", R"({"scenes": ["tiny"]})");
    dir.write("tiny.json", kRedBoxScene);
    const std::string png = dir.file("shot.png");
    // The real pipeline: if no GL context can be made here, this fails.
    const Outcome r = run("--headless --scene tiny --frames 3 --size 240x320 --screenshot '" + png + "'",
                          "FIDGET_SCENES='" + dir.path() + "'");
    ASSERT_EQ(r.code, 0) << r.out;
    const Picture p = readPng(png);
    ASSERT_EQ(p.width, 240);
    ASSERT_EQ(p.height, 320);
    const unsigned char* box = p.at(120, 160);
    EXPECT_GT(box[0], 120) << "the middle shows the red box";
    // Lighting changes how bright the red comes out, so the other channels are compared with it
    // and not with fixed values.
    EXPECT_LT(box[1], box[0] / 2);
    EXPECT_LT(box[2], box[0] / 2);
    // Two opposite corners lie outside the box and must show the backdrop colour #2848c8 almost
    // unchanged, so light must not affect it.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{237, 317}}) {
        const unsigned char* corner = p.at(x, y);
        EXPECT_NEAR(corner[0], 0x28, 6) << x << "," << y;
        EXPECT_NEAR(corner[1], 0x48, 6) << x << "," << y;
        EXPECT_NEAR(corner[2], 0xc8, 6) << x << "," << y;
    }
}

TEST(RenderModule, OnlyAScreenshotRunTouchesGl) {
    // With SDL pointed at a GL library that does not exist, any attempt at a
    // context fails loudly; a run without a screenshot must not notice.
    const std::string noGl = "SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so LIBGL_DRIVERS_PATH=/nonexistent";
    const Outcome plain = run("--headless --scene demo --frames 5", noGl);
    EXPECT_EQ(plain.code, 0) << plain.out;
    TempDir dir;
    const Outcome shot = run("--headless --scene demo --frames 5 --screenshot '" + dir.file("s.png") + "'", noGl);
    EXPECT_EQ(shot.code, 1) << shot.out;
    EXPECT_NE(shot.out.find("--screenshot needs OpenGL"), std::string::npos) << shot.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.png")));

    // In process: no module, no context.
    const auto before = RenderModule::contextsMade();
    Engine engine(EngineOptions{.echoLog = false}, Services::recording());
    engine.loader().loadNow("gallery");
    for (int i = 0; i < 3; ++i) engine.frame(1 / 60.f);
    engine.finish();
    EXPECT_EQ(engine.module<RenderModule>(), nullptr);
    EXPECT_EQ(RenderModule::contextsMade(), before);
}

TEST(RenderModule, HeadlessFramesAreNotDrawnOnlyTheLastOne) {
    TempDir dir;
    EngineOptions o;
    o.width = 90;
    o.height = 160;
    o.echoLog = false;
    o.screenshot = dir.file("last.png");
    Engine engine(o, Services::recording());
    auto* module = engine.module<RenderModule>();
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->renderer(), nullptr);
    engine.loader().loadNow("gallery");
    for (int i = 0; i < 5; ++i) engine.frame(1 / 60.f);
    // A mesh has to be uploaded before it can be drawn, so zero uploads proves that the five
    // frames drew none.
    EXPECT_EQ(module->renderer()->stats().meshUploads, 0u) << "a frame was drawn before the end";
    // Until something has been drawn there is no picture to save, and the call must throw.
    EXPECT_THROW(module->writeScreenshot(dir.file("early.png")), std::runtime_error);
    engine.finish();
    EXPECT_GT(module->renderer()->stats().meshUploads, 0u);
    EXPECT_GT(module->lastList().items.size(), 10u);
    EXPECT_FALSE(module->lastList().billboards.empty()) << "the gallery's fountain keeps emitting";
    const Picture p = readPng(o.screenshot);
    EXPECT_EQ(p.width, 90);
    EXPECT_EQ(p.height, 160);
}

// A window is drawn only when what it shows changes: a still scene costs one
// frame, then nothing until something moves or the window loses its picture.
TEST(RenderModule, AWindowIsDrawnOnlyWhenWhatItShowsChanges) {
    TempDir dir;
    dir.write("build.json", R"({"scenes": ["tiny"]})");
    dir.write("tiny.json", kRedBoxScene);
    EngineOptions o;
    o.width = 90;
    o.height = 160;
    o.echoLog = false;
    o.window = true;
    o.scenesDir = dir.path();
    // An offscreen context stands in for the window's own, so the test needs no display. It is
    // declared before the engine and therefore destroyed after it, which keeps it alive while the
    // module can still use it.
    auto context = GlContext::createOffscreen();
    Engine engine(o, Services::recording());
    auto* module = engine.module<RenderModule>();
    ASSERT_NE(module, nullptr);
    module->attachWindow(*context, 90, 160);
    engine.loader().loadNow("tiny");
    auto framesDrawing = [&](int n) {
        const std::uint64_t before = module->framesDrawn();
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.f);
        return module->framesDrawn() - before;
    };
    EXPECT_EQ(framesDrawing(10), 1u) << "the first frame only";
    EXPECT_FALSE(module->drewLastFrame());

    Object& box = *engine.scene()->findPath("Box");
    box.transform().setPosition({0.2f, 0, 0});
    EXPECT_EQ(framesDrawing(5), 1u) << "the frame the box moved in";
    // Half a second is 30 frames at 1/60 s, so the 20 frames below lie inside the move.
    engine.tweens().moveLocal(box, {-0.2f, 0, 0}, 0.5f);
    int moved = 0;
    for (int i = 0; i < 20; ++i) {
        const Vec3 before = box.transform().position();
        engine.frame(1 / 60.f);
        // A frame must be drawn exactly when the position changed, so the loop looks at the box
        // itself. A frame at the start may leave it in place, which is why 18 moves out of 20 are
        // enough.
        const bool moves = box.transform().position() != before;
        moved += moves;
        EXPECT_EQ(module->drewLastFrame(), moves) << "frame " << i << " of the move";
    }
    EXPECT_GE(moved, 18);
    // Together with the 20 frames above this makes 50, well past the 30 the move takes. Its own
    // count does not matter.
    framesDrawing(30);
    EXPECT_EQ(framesDrawing(10), 0u) << "still again once the move has ended";

    module->invalidate();
    EXPECT_EQ(framesDrawing(3), 1u) << "the window lost its picture";
    module->resize(120, 200);
    EXPECT_EQ(framesDrawing(3), 1u) << "a new size";
    // The last two frames drew nothing, yet the picture from the first one after the resize can
    // still be saved, in the new width.
    module->writeScreenshot(dir.file("shot.png"));
    EXPECT_EQ(readPng(dir.file("shot.png")).width, 120);
    engine.finish();
}

}  // namespace
}  // namespace fb
