#pragma once
// Draws the engine's active scene: the one place where scenes meet the GL
// renderer.
//
// The module exists only when something is to be drawn: a window
// (EngineOptions::window) or a headless screenshot (EngineOptions::screenshot).
// A headless run without a screenshot has no module and never touches GL.
//
// Headless screenshot: the module opens the output and makes an offscreen
// context when the engine starts (so a path that cannot take the picture, or
// a machine without GL, fails at once with the reason, not after the run),
// draws nothing while the frames run, and in finish() draws the state after
// the last frame and writes the PNG.
//
// Window: the window runner hands over the context of its window
// (attachWindow) and tells the drawable size; every frame's render() then
// draws the scene and copies it to the window. The runner swaps buffers.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/engine_module.hpp"
#include "engine/render/render_list.hpp"
#include "engine/render/ui_screen_quads.hpp"

namespace fb {

class Engine;
class GlContext;
class GlRenderer;
class OutputFile;

class RenderModule : public EngineModule {
public:
    explicit RenderModule(Engine& engine);
    ~RenderModule() override;

    // Window runs: draw into this context's window from now on, at the
    // drawable size in pixels. The context must outlive the module's use of it.
    void attachWindow(GlContext& context, int drawableWidth, int drawableHeight);
    void resize(int drawableWidth, int drawableHeight);

    void render() override;
    void finish() override;

    // Fills `list` with what the next frame shows, the UI on top (no GL involved).
    void collect(RenderList& list);
    // The last list drawn.
    const RenderList& lastList() const { return list_; }
    // Writes the last frame drawn as a PNG; throws when nothing has been drawn.
    void writeScreenshot(const std::string& path) const;
    GlRenderer* renderer() const { return renderer_.get(); }

    // GL contexts the module has made in this process (headless screenshots).
    static std::uint64_t contextsMade();

private:
    void draw();

    Engine& engine_;
    std::unique_ptr<OutputFile> screenshot_;  // headless: where finish() puts the picture
    std::unique_ptr<GlContext> ownContext_;
    GlContext* context_ = nullptr;
    std::unique_ptr<GlRenderer> renderer_;
    RenderList list_;
    UIScreenQuads uiQuads_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool drawn_ = false;
};

}  // namespace fb
