/*
 * Flattens canvases into one list of pointer targets and looks up points in it. build() stores
 * each target with its inverse transform and clip, in the order walked; at() scans from the back,
 * so the last one added wins. Entries hold raw pointers, so the list must be cleared or rebuilt
 * before their objects go.
 */
#include "engine/ui/ui_hit_list.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_control.hpp"
#include "engine/ui/ui_graphic.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_walk.hpp"

namespace fb {

void UIHitList::build(const std::vector<UICanvas*>& canvases) {
    hits_.clear();
    for (UICanvas* canvas : canvases) {
        walkCanvas(*canvas, false, [&](Object& o, const UIParts& parts, const UIWalkState& s) {
            const UIRect& r = *parts.rect;
            const Affine2 m = r.toScreen();
            // Without an inverse, a screen point cannot be brought into the object's units, so
            // such an object gets no entry.
            if (!m.invertible()) return;
            UIHit base;
            base.object = &o;
            base.rect = &r;
            base.toLocal = m.inverse();
            base.clipped = s.clipped;
            base.clip = s.clip;
            base.control = s.control;
            bool caught = false;
            for (int i = 0; i < parts.graphicCount; ++i) {
                UIGraphic* g = parts.graphics[std::size_t(i)];
                if (!g->enabled() || !g->raycastTarget) continue;
                UIHit h = base;
                h.graphic = g;
                hits_.push_back(h);
                caught = true;
            }
            // A control with nothing of its own to catch the pointer catches it with its rect.
            if (!caught && s.control && &s.control->object() == &o) hits_.push_back(base);
        });
    }
}

const UIHit* UIHitList::at(Vec2 p) const {
    for (auto it = hits_.rbegin(); it != hits_.rend(); ++it) {
        // The clip is compared in screen pixels, before the conversion to local units.
        if (it->clipped && !it->clip.contains(p)) continue;
        const Vec2 local = it->toLocal.apply(p);
        if (it->graphic ? it->graphic->hitsLocalPoint(local) : [&] {
                const Vec2 lo = it->rect->localMin(), hi = it->rect->localMax();
                return local.x >= lo.x && local.x <= hi.x && local.y >= lo.y && local.y <= hi.y;
            }())
            return &*it;
    }
    return nullptr;
}

}  // namespace fb
