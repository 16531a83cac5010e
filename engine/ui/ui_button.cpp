/*
 * Turns pointer calls into the onPress, onRelease and onClick bindings, with pressed_ pairing each
 * reported press with one release.
 */
#include "engine/ui/ui_button.hpp"

#include <nlohmann/json.hpp>

namespace fb {

FB_DESCRIBE(UIButton) {
    d.field("interactable", &UIButton::interactable)
        .field("onClick", &UIButton::onClick)
        .field("onPress", &UIButton::onPress)
        .field("onRelease", &UIButton::onRelease)
        .field("pressedTint", &UIButton::pressedTint)
        .field("disabledTint", &UIButton::disabledTint)
        .field("pressedScale", &UIButton::pressedScale);
}

UIButton::UIButton() { pressedScale = 0.94f; }

void UIButton::invokeClick() {
    ++clicks_;
    onClick.invoke();
    // Runs over a copy, so a listener that calls addListener can't invalidate the loop; one added
    // now is first called on the next click.
    const auto calls = listeners_;
    for (auto& fn : calls) fn();
}

void UIButton::pointerDown(const UIPointer&) {
    if (!canInteract()) return;
    pressed_ = true;
    onPress.invoke();
}

void UIButton::pointerUp(const UIPointer&, bool inside) {
    if (pressed_) {
        // Cleared before the bindings run, so a binding that leads to pointerCancel finds no press
        // left to release a second time.
        pressed_ = false;
        onRelease.invoke();
    }
    if (inside && canInteract()) invokeClick();
}

void UIButton::pointerCancel() {
    if (!pressed_) return;
    pressed_ = false;
    onRelease.invoke();
}

void UIButton::dump(nlohmann::json& e) const { e["button"] = {{"interactable", interactable}, {"clicks", clicks_}}; }

}  // namespace fb
