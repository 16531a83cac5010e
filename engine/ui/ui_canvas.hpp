#pragma once
// A canvas ("canvas"): the root of a screen-space UI. Everything under its
// object is laid out in canvas units, scaled to the screen from a reference
// resolution (portrait 1080×1920 by default), and drawn over the 3D scene.
//
//   {"name": "Canvas", "components": [{"type": "canvas"}], "children": [ … ]}
//
// Scale modes: "expand" (the default: the whole reference rectangle fits on
// any screen, the spare room going to the longer side), "shrink" (the
// reference rectangle covers the screen), "matchWidthOrHeight" (blends the
// width and height ratios by `match`, 0 width … 1 height, in log space) and
// "constantPixelSize" (one unit is one pixel). Each layout places the canvas
// object at the screen's centre with that scale, so that the world position
// of any UI object is its position on the screen in pixels; the canvas
// object's own transform is not the scene's to set. Canvases draw in
// sortOrder, then scene order; within one canvas later objects draw on top.
// A canvas under another canvas is only a rectangle of the outer one.
#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace fb {

enum class CanvasScaleMode { Expand, Shrink, MatchWidthOrHeight, ConstantPixelSize };
extern const EnumNames<CanvasScaleMode> kCanvasScaleModeNames;
template <>
struct FieldTraits<CanvasScaleMode> : EnumFieldTraits<CanvasScaleMode, kCanvasScaleModeNames> {};

class UIModule;

class UICanvas : public Component {
    FB_COMPONENT(UICanvas, "canvas")
public:
    Vec2 referenceResolution{1080, 1920};
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
    float match = 0.5f;
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of that size.
    float scaleFor(Vec2 screen) const;
    // From the latest layout.
    float scale() const { return scale_; }
    Vec2 size() const { return size_; }

    // Places the canvas for the screen and lays out everything under it.
    void layout(Vec2 screen);
    // False for a canvas inside another canvas.
    bool isRoot() const;
    // The nearest canvas on the object or above it; null for a scene object outside the UI.
    static UICanvas* above(const Object& o);

    // The module is going away before this component.
    void forgetModule() { module_ = nullptr; }

protected:
    void onLoaded() override;
    void onLiveChanged(bool live) override;

private:
    void layoutChildren(Object& parent);
    float scale_ = 1;
    Vec2 size_{1080, 1920};
    UIModule* module_ = nullptr;
};

}  // namespace fb
