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
// draws the scene and copies it to the window, but only when what the frame
// shows differs from the frame drawn last (or the window needs it again: see
// invalidate()). The runner swaps buffers only after a frame was drawn, and
// otherwise waits for events.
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

    // Window runs: whether the last render() drew (false: the screen already showed it).
    bool drewLastFrame() const { return drewLastFrame_; }
    // Frames drawn into the window so far.
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // The window's contents were lost (exposed, resized): the next frame is drawn whatever it shows.
    void invalidate() { valid_ = false; }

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
    RenderList list_;  // the last list drawn (it keeps what it shows alive, so no address in it is reused)
    RenderList next_;
    std::uint64_t signature_ = 0;  // of list_
    bool valid_ = false;           // the window shows list_
    bool drewLastFrame_ = false;
    std::uint64_t framesDrawn_ = 0;
    UIScreenQuads uiQuads_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool drawn_ = false;
};

}  // namespace fb
