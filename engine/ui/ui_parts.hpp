#pragma once
// The UI components of one object, found in a single pass over its
// components by their class (the walks of every frame would otherwise spend
// their time in dynamic casts).
#include <array>

namespace fb {

class Object;
class UICanvas;
class UIControl;
class UIGraphic;
class UIMask;
class UIRect;

struct UIParts {
    UIRect* rect = nullptr;
    UICanvas* canvas = nullptr;
    UIControl* control = nullptr;  // the first button, slider or dial
    UIMask* mask = nullptr;
    // Images and labels in component order; an object has one or two (more are not drawn).
    std::array<UIGraphic*, 4> graphics{};
    int graphicCount = 0;

    static UIParts of(const Object& o);
};

}  // namespace fb
