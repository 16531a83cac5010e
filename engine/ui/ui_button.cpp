#include "engine/ui/ui_button.hpp"

#include <nlohmann/json.hpp>

namespace fb {

FB_DESCRIBE(UIButton) {
    d.field("interactable", &UIButton::interactable)
        .field("onClick", &UIButton::onClick)
        .field("pressedTint", &UIButton::pressedTint)
        .field("disabledTint", &UIButton::disabledTint)
        .field("pressedScale", &UIButton::pressedScale);
}

UIButton::UIButton() { pressedScale = 0.94f; }

void UIButton::invokeClick() {
    ++clicks_;
    onClick.invoke();
    const auto calls = listeners_;
    for (auto& fn : calls) fn();
}

void UIButton::pointerUp(const UIPointer&, bool inside) {
    if (inside && canInteract()) invokeClick();
}

void UIButton::dump(nlohmann::json& e) const { e["button"] = {{"interactable", interactable}, {"clicks", clicks_}}; }

}  // namespace fb
