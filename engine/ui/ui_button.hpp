#pragma once
// A button ("button"): calls its bindings when a press that began on it is
// released on it. While held it shows pressed (tinted and a little smaller);
// when not interactable it shows faded and ignores the pointer.
//
//   {"type": "button", "onClick": {"target": "@HomeBar", "behaviour": "Home",
//                                  "method": "goHome", "arg": "menu"}}
//
// A hold control (a ball gun's trigger) binds "onPress", called when a press
// begins on the button, and "onRelease", called when that press ends however
// it ends: released on the button or off it, or cancelled because the button
// went away or was switched off. Every press gets exactly one release.
//
// The button needs something to catch the pointer: an image on its object
// (or below it), or else its own rect does. Engine code may add listeners
// besides the scene's bindings. State dump key "button": {"interactable"}.
#include <functional>
#include <vector>

#include "engine/fields/class_info.hpp"
#include "engine/ui/ui_binding.hpp"
#include "engine/ui/ui_control.hpp"

namespace fb {

class UIButton : public UIControl {
    FB_COMPONENT(UIButton, "button")
public:
    UIButton();

    UIClickEvent onClick;
    UIClickEvent onPress;
    UIClickEvent onRelease;

    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    // What a click does: the bindings, then the listeners.
    void invokeClick();
    // Clicks so far (for tests and the state dump).
    int clicks() const { return clicks_; }

    void pointerDown(const UIPointer& p) override;
    void pointerUp(const UIPointer& p, bool inside) override;
    void pointerCancel() override;
    void dump(nlohmann::json& objectEntry) const override;

private:
    std::vector<std::function<void()>> listeners_;
    int clicks_ = 0;
    bool pressed_ = false;  // a press reported through onPress still waits for its release
};

}  // namespace fb
