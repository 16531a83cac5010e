/*
 * Chooses a control's tint, disabled outranking pressed, and drops its pointer state when not
 * live.
 */
#include "engine/ui/ui_control.hpp"

namespace fb {

Color UIControl::lookTint() const {
    if (!interactable) return disabledTint;
    if (looksPressed()) return pressedTint;
    return {1, 1, 1, 1};
}

void UIControl::onLiveChanged(bool live) {
    if (!live) setPointerState(false, false);
}

}  // namespace fb
