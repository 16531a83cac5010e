#pragma once
// The part of a button, slider or dial that the pointer works: whether it
// takes presses now, what it does with a press, a drag and a release, and how
// it looks while pressed or switched off. The canvas's event handling calls
// these; a control never reads the input itself.
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace fb {

struct UIPointer {
    Vec2 position{0};       // pixels, this frame
    Vec2 pressPosition{0};  // where the press began
};

class UIControl : public Component {
public:
    bool interactable = true;
    // Looks, applied to the control's object and everything under it when drawn.
    Color pressedTint{0.82f, 0.82f, 0.82f, 1};
    Color disabledTint{1, 1, 1, 0.45f};
    float pressedScale = 1;

    // Takes presses: interactable, enabled and on an active object.
    bool canInteract() const { return interactable && isActiveAndEnabled(); }

    // The event handling's view of the pointer. A press that began on the
    // control keeps coming to it (drag, release) wherever the pointer goes.
    virtual void pointerDown(const UIPointer&) {}
    virtual void pointerDrag(const UIPointer&) {}
    // `inside`: the release landed on this same control.
    virtual void pointerUp(const UIPointer&, bool /*inside*/) {}
    // The press ended without a release (the control went away or was switched off).
    virtual void pointerCancel() {}
    // Called by the canvas before it lays out the control's object (a slider
    // places its handle here).
    virtual void beforeLayout() {}

    // Set by the event handling.
    bool held() const { return held_; }       // a press that began here is going on
    bool hovered() const { return hovered_; } // the pointer is over it
    void setPointerState(bool held, bool hovered) {
        held_ = held;
        hovered_ = hovered;
    }
    // Held with the pointer still over it: what the pressed look shows.
    bool looksPressed() const { return held_ && hovered_; }
    Color lookTint() const;
    float lookScale() const { return looksPressed() ? pressedScale : 1.0f; }

protected:
    void onLiveChanged(bool live) override;

private:
    bool held_ = false, hovered_ = false;
};

}  // namespace fb
