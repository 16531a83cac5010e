#pragma once
// Walks a canvas's objects in draw order (parents before children, earlier
// siblings first), carrying what an object inherits from above it: the
// pressed look of a control, the clip of a mask, the nearest control.
#include <functional>

#include "engine/core/math.hpp"
#include "engine/ui/ui_geometry.hpp"
#include "engine/ui/ui_parts.hpp"

namespace fb {

class Object;
class UICanvas;
class UIControl;

struct UIWalkState {
    Affine2 look;  // screen to screen: the pressed look's shrink (identity otherwise)
    Color tint{1, 1, 1, 1};
    bool clipped = false;
    PixelRect clip;
    UIControl* control = nullptr;  // the nearest control at or above the object
};

// Visits the canvas object and every active object below it, with its UI
// components. With looks, controls' pressed and disabled looks are applied
// to their subtrees.
using UIVisit = std::function<void(Object&, const UIParts&, const UIWalkState&)>;
void walkCanvas(UICanvas& canvas, bool looks, const UIVisit& visit);

}  // namespace fb
