/*
 * Walks each canvas and lets its enabled graphics draw into one list, then works out the texture
 * coordinates of the items. The graphics share the atlas, which may fill up part-way, so the build
 * can run twice.
 */
#include "engine/ui/ui_draw_builder.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/ui_atlas.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_graphic.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_walk.hpp"

namespace fb {

const char* uiDrawKindName(UIDrawKind k) {
    switch (k) {
        case UIDrawKind::RoundedRect: return "roundedRect";
        case UIDrawKind::Ellipse: return "ellipse";
        case UIDrawKind::Ring: return "ring";
        case UIDrawKind::Icon: return "icon";
        case UIDrawKind::Image: return "image";
        case UIDrawKind::Glyph: return "glyph";
    }
    return "?";
}

void buildDrawList(const std::vector<UICanvas*>& canvases, UIAtlas& atlas, Vec2 screen, UIDrawList& out) {
    // Two passes at most, so a frame that doesn't fit even a freshly cleared atlas can't loop for
    // ever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.screen = screen;
        // Each pass starts from empty lists, as items of a failed one refer to the atlas as it was
        // before clearing.
        out.items.clear();
        out.textures.clear();
        out.textures.push_back(&atlas.texture());
        UIDrawContext ctx{out, atlas, {}, {}, false, {}, false};
        for (UICanvas* canvas : canvases) {
            walkCanvas(*canvas, true, [&](Object&, const UIParts& parts, const UIWalkState& s) {
                if (parts.graphicCount == 0) return;
                // The look is applied after the map to pixels, so it works in screen space.
                ctx.frame = parts.rect->toScreen().then(s.look);
                ctx.tint = s.tint;
                ctx.clipped = s.clipped;
                ctx.clip = s.clip;
                for (int i = 0; i < parts.graphicCount; ++i)
                    if (UIGraphic* g = parts.graphics[std::size_t(i)]; g->enabled()) g->draw(ctx);
            });
        }
        if (!ctx.atlasFull) break;
        // Too many sizes of too many letters: start the atlas again with what this frame needs.
        atlas.clear();
    }
    // Texture coordinates last: the atlas may have grown while the list was built.
    for (UIDrawItem& item : out.items) {
        if (item.texture == kNoTexture) continue;
        const UITexture* t = out.texture(item.texture);
        if (!t || t->width <= 0 || t->height <= 0) continue;
        // Texels at x 256 and 64 wide in a texture 1024 wide give a uv x of 0.25 and a width of
        // 0.0625.
        item.uv = {item.texels.x / t->width, item.texels.y / t->height, item.texels.w / t->width,
                   item.texels.h / t->height};
    }
}

}  // namespace fb
