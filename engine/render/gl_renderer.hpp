#pragma once
// Draws a RenderList with OpenGL into its own 4× multisampled sRGB target,
// then resolves it: readPixels()/writePng() for screenshots, present() for a
// window.
//
// A frame: the backdrop gradient; the key light's shadow map from every
// opaque item that casts shadows (fitted around those items, blurred by PCF);
// opaque items; see-through items back to front; particles back to front;
// screen quads in list order.
//
// Needs a current GlContext for its whole life.
#include <memory>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/render_list.hpp"

namespace fb {

class GlContext;

struct RenderStats {
    int drawCalls = 0;
    int opaqueItems = 0;
    int transparentItems = 0;
    int shadowCasters = 0;
    // Running totals since the renderer was made.
    std::uint64_t meshUploads = 0;
    std::uint64_t instanceUploads = 0;
    std::uint64_t textureUploads = 0;
    std::uint64_t shadowMapRenders = 0;  // the map is drawn again only when a caster or the light moved
};

struct RendererOptions {
    int width = 1080;
    int height = 1920;
    int samples = 4;           // fewer when the GL cannot do that many
    int shadowMapSize = 2048;
};

class GlRenderer {
public:
    GlRenderer(GlContext& context, const RendererOptions& options = {});
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void resize(int width, int height);
    int width() const;
    int height() const;
    int samples() const;

    void render(const RenderList& list);

    // The last frame, RGBA8 sRGB, rows top to bottom.
    Image readPixels() const;
    void writePng(const std::string& path) const;
    // Copies the last frame to the window's framebuffer, scaled to its size;
    // the caller swaps buffers.
    void present(int drawableWidth, int drawableHeight);

    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fb
