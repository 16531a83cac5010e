/*
 * Turns each frame's mouse state into calls on at most one held control, remembering it and the
 * hovered control between frames. process settles the hover first, then drops a held control that
 * can no longer interact, then starts or continues a press, and last handles the release. reset
 * only forgets both references, while cancelPress also clears the control's pressed look and tells
 * it through pointerCancel.
 */
#include "engine/ui/ui_pointer_events.hpp"

#include "engine/input/input.hpp"
#include "engine/ui/ui_control.hpp"
#include "engine/ui/ui_dial.hpp"
#include "engine/ui/ui_hit_list.hpp"

namespace fb {

UIControl* UIPointerEvents::held() const { return static_cast<UIControl*>(held_.get()); }

void UIPointerEvents::reset() {
    held_.reset();
    hovered_.reset();
}

void UIPointerEvents::cancelPress() {
    UIControl* h = held();
    if (!h) return;
    h->setPointerState(false, false);
    // Let go before the callback, so that held() is already null while pointerCancel runs.
    held_.reset();
    h->pointerCancel();
}

UIDial* UIPointerEvents::dialNear(Vec2 p, const std::vector<UIDial*>& dials) {
    UIDial* best = nullptr;
    float bestDistance = 0;
    for (UIDial* d : dials) {
        if (d->inCanvas() || !d->canInteract()) continue;
        const float dist = glm::length(p - d->screenCentre());
        // Each dial is measured against its own grabRadius; of those in reach the nearest wins,
        // and at equal distance the earlier in the list.
        if (dist <= d->grabRadius && (!best || dist < bestDistance)) {
            best = d;
            bestDistance = dist;
        }
    }
    return best;
}

void UIPointerEvents::process(const Input& in, const UIHitList& hits, const std::vector<UIDial*>& sceneDials) {
    const Vec2 p(in.mousePosition());
    const UIHit* over = hits.at(p);
    UIControl* overControl = over ? over->control : nullptr;

    // Hover, for the pressed look.
    if (auto* was = static_cast<UIControl*>(hovered_.get()); was && was != overControl && was != held())
        was->setPointerState(false, false);
    hovered_.reset(overControl);
    if (overControl && overControl != held()) overControl->setPointerState(false, true);

    // A held control that can no longer take the pointer loses the press.
    if (UIControl* h = held(); h && !h->canInteract()) {
        h->setPointerState(false, false);
        held_.reset();
        h->pointerCancel();
    }

    if (in.getMouseButtonDown(0) && !held()) {
        UIControl* target = nullptr;
        // A control that cannot interact still leaves `over` set, so the press is swallowed there
        // and does not fall through to a scene dial.
        if (overControl && overControl->canInteract()) target = overControl;
        else if (!over) target = dialNear(p, sceneDials);
        if (target) {
            held_.reset(target);
            pressPosition_ = p;
            target->setPointerState(true, true);
            target->pointerDown({p, p});
        }
    } else if (UIControl* h = held(); h && in.getMouseButton(0)) {
        h->pointerDrag({p, pressPosition_});
    }

    // Asked again because the callbacks above may have dropped the press. A press and release
    // within one frame get pointerDown and pointerUp here.
    if (UIControl* h = held()) {
        // A scene dial has no rect to leave; for it the pointer is always "on" it.
        const bool onIt = overControl == h || (dynamic_cast<UIDial*>(h) && !static_cast<UIDial*>(h)->inCanvas());
        h->setPointerState(true, onIt);
        // A button that is simply no longer down also ends the press, even in a frame that reports
        // no release.
        if (in.getMouseButtonUp(0) || !in.getMouseButton(0)) {
            h->setPointerState(false, overControl == h);
            held_.reset();
            h->pointerUp({p, pressPosition_}, overControl == h);
        }
    }
}

}  // namespace fb
