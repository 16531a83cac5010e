/*
 * Walks a canvas depth first, handing the visitor each active object with its parts and inherited
 * state. walk() takes the state by value, so what a control or mask adds reaches its own subtree
 * but not its siblings.
 */
#include "engine/ui/ui_walk.hpp"

#include "engine/scene/object.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_control.hpp"
#include "engine/ui/ui_mask.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

namespace {

void walk(Object& o, UIWalkState state, bool looks, const UIVisit& visit) {
    if (!o.activeInHierarchy()) return;
    UIParts parts = UIParts::of(o);
    if (!parts.rect) parts.rect = &UIRect::of(o);
    if (UIControl* c = parts.control) {
        // Recorded even when looks are off.
        state.control = c;
        if (looks) {
            const Color t = c->lookTint();
            state.tint = {state.tint.r * t.r, state.tint.g * t.g, state.tint.b * t.b, state.tint.a * t.a};
            const float s = c->lookScale();
            if (s != 1) {
                // toScreen() knows nothing of looks above, so the pivot is first moved to where it
                // now appears. Nested scales multiply: 0.9 inside 0.9 shows at 0.81.
                const Vec2 pivot = state.look.apply(parts.rect->toScreen().origin);
                state.look = state.look.then(Affine2::scaleAbout(pivot, s));
            }
        }
    }
    if (UIMask* m = parts.mask; m && m->enabled()) {
        const UIRect& r = *parts.rect;
        // The clip is an upright box, so a rotated mask clips to its bounds.
        const PixelRect box = r.toScreen().then(state.look).bounds(r.localMin(), r.localMax());
        state.clip = state.clipped ? state.clip.intersect(box) : box;
        state.clipped = true;
    }
    visit(o, parts, state);
    const auto& kids = o.transform().children();
    for (std::size_t i = 0; i < kids.size(); ++i) walk(*kids[i], state, looks, visit);
}

}  // namespace

void walkCanvas(UICanvas& canvas, bool looks, const UIVisit& visit) {
    walk(canvas.object(), UIWalkState{}, looks, visit);
}

}  // namespace fb
