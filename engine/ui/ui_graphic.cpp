/*
 * Supplies what concrete graphics share: draw items prefilled with clip and turn, a texture list
 * without duplicates, and a rectangular hit test whose edges count as inside.
 */
#include "engine/ui/ui_graphic.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

UIDrawItem& UIDrawContext::add(UIDrawKind kind) {
    const ScreenFrame f = ScreenFrame::of(frame);
    UIDrawItem& item = list.items.emplace_back();
    item.kind = kind;
    item.pivot = f.pivot;
    item.angle = f.angle;
    item.clipped = clipped;
    item.clip = clip;
    return item;
}

void UIDrawContext::useTexture(const UITexture& t) {
    // The list keeps the address, so the texture must outlive its use there.
    if (!list.texture(t.id)) list.textures.push_back(&t);
}

const UIRect& UIGraphic::rect() const { return UIRect::of(object()); }

bool UIGraphic::hitsLocalPoint(Vec2 p) const {
    const UIRect& r = rect();
    const Vec2 lo = r.localMin(), hi = r.localMax();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

}  // namespace fb
