/*
 * Gathers the scene and the UI into a RenderList and has the GL renderer draw it, along two paths
 * chosen by the window option. In a window run the constructor leaves everything unset until
 * attachWindow() makes the renderer; each render() then collects into next_ and draws when its
 * signature differs from that of list_. In a headless run the constructor makes the output,
 * context and renderer, and finish() draws once and writes the PNG.
 */
#include "engine/render/render_module.hpp"

#include <atomic>
#include <stdexcept>

#include "engine/app/engine.hpp"
#include "engine/render/frame_signature.hpp"
#include "engine/render/gl_context.hpp"
#include "engine/io/output_file.hpp"
#include "engine/render/gl_renderer.hpp"
#include "engine/render/image.hpp"
#include "engine/render/scene_render_list.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/ui_module.hpp"

namespace fb {

namespace {
std::atomic<std::uint64_t> contexts{0};
}  // namespace

// After the UI (which builds its draw list in lateFrame) and the audio.
FB_ENGINE_MODULE_FACTORY(900, [](Engine& e) -> std::unique_ptr<EngineModule> {
    if (!e.options().window && e.options().screenshot.empty()) return nullptr;
    return std::make_unique<RenderModule>(e);
});

std::uint64_t RenderModule::contextsMade() { return contexts.load(); }

RenderModule::RenderModule(Engine& engine) : engine_(engine) {
    if (engine.options().window) return;  // the window runner brings its context
    screenshot_ = std::make_unique<OutputFile>(engine.options().screenshot);
    try {
        ownContext_ = GlContext::createOffscreen();
    } catch (const GlError& e) {
        throw GlError(std::string("--screenshot needs OpenGL: ") + e.what());
    }
    // Reached after the context was made, so a failed attempt is not counted.
    ++contexts;
    context_ = ownContext_.get();
    RendererOptions o;
    o.width = engine.input().screenWidth();
    o.height = engine.input().screenHeight();
    renderer_ = std::make_unique<GlRenderer>(*context_, o);
}

RenderModule::~RenderModule() {
    // The renderer's GL objects go while their context is still current.
    if (context_ && renderer_) context_->makeCurrent();
    renderer_.reset();
}

void RenderModule::attachWindow(GlContext& context, int drawableWidth, int drawableHeight) {
    // The renderer holds GL objects of its context, so it goes before the context does.
    renderer_.reset();
    ownContext_.reset();
    context_ = &context;
    context_->makeCurrent();
    RendererOptions o;
    o.width = drawableWidth;
    o.height = drawableHeight;
    renderer_ = std::make_unique<GlRenderer>(*context_, o);
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
}

void RenderModule::resize(int drawableWidth, int drawableHeight) {
    // A size of zero or less is ignored and the last usable size stays in force.
    if (!renderer_ || drawableWidth <= 0 || drawableHeight <= 0) return;
    renderer_->resize(drawableWidth, drawableHeight);
    // The next render() must draw at the new size even if its signature matches.
    valid_ = false;
    drawableWidth_ = drawableWidth;
    drawableHeight_ = drawableHeight;
}

void RenderModule::collect(RenderList& list) {
    const Vec2 screen = renderer_ ? Vec2(renderer_->width(), renderer_->height()) : engine_.input().screenSize();
    if (Scene* scene = engine_.scene()) {
        fillRenderList(*scene, screen, list);
    } else {
        // The list is reused between frames, so without a scene the old items must be dropped
        // here.
        list.clear();
        list.camera = defaultRenderCamera(screen);
    }
    // Appended last, so the UI quads are drawn over any already in the list.
    if (UIModule* ui = UIModule::of(engine_)) uiQuads_.append(ui->drawList(), list.screenQuads);
}

void RenderModule::draw() {
    collect(list_);
    renderer_->render(list_);
    drawn_ = true;
}

void RenderModule::render() {
    // Headless frames are not drawn: only the last one is, in finish().
    drewLastFrame_ = false;
    if (!engine_.options().window || !renderer_) return;
    collect(next_);
    const std::uint64_t signature = frameSignature(next_);
    if (valid_ && signature == signature_) return;  // the screen shows this already
    // The swap makes list_ the frame being drawn and leaves the older list in next_, to be
    // refilled by the next collect().
    std::swap(list_, next_);
    signature_ = signature;
    renderer_->render(list_);
    drawn_ = true;
    renderer_->present(drawableWidth_, drawableHeight_);
    valid_ = true;
    drewLastFrame_ = true;
    ++framesDrawn_;
}

void RenderModule::finish() {
    if (engine_.options().window || !screenshot_ || !renderer_) return;
    draw();
    const std::vector<std::uint8_t> png = encodePng(renderer_->readPixels());
    screenshot_->write(png.data(), png.size());
    // Moving the file out first leaves screenshot_ null, so a second finish() returns early, even
    // if commit() throws.
    auto file = std::move(screenshot_);
    file->commit();
}

void RenderModule::writeScreenshot(const std::string& path) const {
    if (!drawn_) throw std::runtime_error("no frame has been drawn yet");
    renderer_->writePng(path);
}

}  // namespace fb
