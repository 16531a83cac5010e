/*
 * Converts UI draw items to screen quads, keeping their order, and caches renderer copies of the
 * UI's textures by id. Each item is filtered, given its texture, moved to its turned position and
 * then given the settings of its shape.
 */
#include "engine/render/ui_screen_quads.hpp"

#include <cmath>

namespace fb {

ImagePtr UIScreenQuads::image(const UIDrawList& ui, int id) {
    if (id == kNoTexture) return nullptr;
    const UITexture* t = ui.texture(id);
    if (!t || t->width <= 0 || t->height <= 0) return nullptr;
    Cached& c = textures_[id];
    // Both the source pointer and the version must match, so an id that now stands for another
    // texture is copied again.
    if (c.image && c.source == t && c.version == t->version) return c.image;
    auto img = std::make_shared<Image>(t->width, t->height);
    if (t->rgba.size() == img->pixels.size()) img->pixels = t->rgba;
    // A changed texture gets a new image instead of new pixels in the old one, so quads that still
    // hold the old image are unaffected.
    c = {t, t->version, std::move(img)};
    ++copies_;
    return c.image;
}

void UIScreenQuads::append(const UIDrawList& ui, std::vector<ScreenQuad>& out) {
    out.reserve(out.size() + ui.items.size());
    for (const UIDrawItem& item : ui.items) {
        // Items with nothing to show add no quad, so the output can be shorter than the draw list.
        if (item.rect.empty() || item.visible.empty() || item.color.a <= 0) continue;
        ImagePtr texture = image(ui, item.texture);
        if (item.texture != kNoTexture && !texture) continue;  // a picture that is not there
        ScreenQuad& q = out.emplace_back();
        q.texture = std::move(texture);
        // A turn about the pivot is the same turn about the rectangle's own
        // centre once the centre has been carried round the pivot.
        const Vec2 centre = item.rect.centre();
        // With a 90 degree turn about (0,0), a centre at (10,0) goes to (0,10), so the shift is
        // (-10,10).
        Vec2 shift(0);
        if (item.angle != 0) {
            const float a = glm::radians(item.angle), ca = std::cos(a), sa = std::sin(a);
            const Vec2 arm = centre - item.pivot;
            shift = item.pivot + Vec2(ca * arm.x - sa * arm.y, sa * arm.x + ca * arm.y) - centre;
        }
        q.min = item.rect.min() + shift;
        q.max = item.rect.max() + shift;
        q.rotation = item.angle;
        q.color = item.color;
        // The visible box belongs to the item and moves with it; the clip box below is in screen
        // pixels and stays put.
        q.visibleMin = item.visible.min() + shift;
        q.visibleMax = item.visible.max() + shift;
        if (item.clipped) {
            q.clipMin = item.clip.min();
            q.clipMax = item.clip.max();
        }
        q.fillAmount = item.radial.amount;
        q.fillStart = item.radial.start;
        q.fillClockwise = item.radial.clockwise;
        switch (item.kind) {
            case UIDrawKind::RoundedRect:
                q.shape = ScreenQuad::Shape::Rect;
                q.cornerRadius = item.radius;
                break;
            case UIDrawKind::Ellipse: q.shape = ScreenQuad::Shape::Ellipse; break;
            case UIDrawKind::Ring:
                q.shape = ScreenQuad::Shape::Ring;
                q.thickness = item.thickness;
                break;
            case UIDrawKind::Icon:
            case UIDrawKind::Image:
            case UIDrawKind::Glyph:
                // The item gives a corner and a size, the quad wants two corners: x 0.25 with w
                // 0.5 becomes 0.25 to 0.75.
                q.shape = ScreenQuad::Shape::Rect;
                // Rows count down from the top of the picture, as the renderer's uvs do.
                q.uv = {item.uv.x, item.uv.y, item.uv.x + item.uv.w, item.uv.y + item.uv.h};
                break;
        }
    }
}

}  // namespace fb
