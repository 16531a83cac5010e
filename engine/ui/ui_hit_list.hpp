#pragma once
// What catches the pointer where: every raycast target of the live canvases
// in draw order, so the last one under a point is the one on top.
#include <vector>

#include "engine/ui/ui_geometry.hpp"

namespace fb {

class Object;
class UICanvas;
class UIControl;
class UIGraphic;
class UIRect;

struct UIHit {
    Object* object = nullptr;
    UIGraphic* graphic = nullptr;  // null: the rect of a control without a graphic of its own
    const UIRect* rect = nullptr;
    Affine2 toLocal;               // screen pixels to the object's own units
    bool clipped = false;
    PixelRect clip;
    UIControl* control = nullptr;  // the control a press here goes to (may be null)
};

class UIHitList {
public:
    void build(const std::vector<UICanvas*>& canvasesInDrawOrder);
    // The topmost target under a screen point, or null.
    const UIHit* at(Vec2 screen) const;
    const std::vector<UIHit>& hits() const { return hits_; }
    void clear() { hits_.clear(); }

private:
    std::vector<UIHit> hits_;
};

}  // namespace fb
