#pragma once
// The rectangle of a UI object ("rect"): where it sits in its parent's
// rectangle and how big it is, in canvas units.
//
// Anchors are fractions of the parent's rectangle (0,0 bottom-left, 1,1
// top-right). With both anchors at one point the object keeps its `size`;
// anchors apart stretch it with the parent, `size` then adding to (or, when
// negative, taking from) the stretched size. The pivot (fractions of the
// object's own rectangle) is the point that is placed, and the point the
// object turns and scales about.
//
// The anchored position is the pivot's offset from its anchor point. A scene
// file gives it as the object's "position" (x, y; z is kept as it is), or as
// "anchoredPosition" here. The transform is kept so that world coordinates are
// screen pixels: the local position is the offset from the parent's pivot,
// that is the anchored position plus the anchor point's offset from the
// parent's pivot. For the usual case, anchors at the parent's pivot (both
// centred, the default), the two are the same, so a tween of the local Y of a
// centred panel moves it by exactly that much on screen. Each layout keeps
// anchored positions, so a corner button stays in its corner when the screen
// changes size, and whatever moved the object since (a tween, a drag) is kept.
//
// State dump key "rect": [x, y, width, height], the box on the screen in
// pixels (bottom-left origin), for scripts that want to know where to tap.
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/ui_geometry.hpp"

namespace fb {

class UIRect;
struct AnchoredPositionField {
    const UIRect* owner = nullptr;
    std::optional<Vec2> loaded;
};

class UIRect : public Component {
    FB_COMPONENT(UIRect, "rect")
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 size{100, 100};  // canvas units; added to the stretch between the anchors

    // The rect of an object under a canvas, added with the defaults when the object has none.
    static UIRect& of(Object& o);

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);
    // Fills the parent's rectangle (anchors 0..1, no size of its own, centred pivot).
    void stretchToParent();

    // After the latest layout: the size in canvas units, and the rectangle
    // relative to the pivot in the object's own units.
    Vec2 rectSize() const { return laidOut_ ? rectSize_ : size; }
    Vec2 localMin() const { return -pivot * rectSize(); }
    Vec2 localMax() const { return (Vec2(1) - pivot) * rectSize(); }
    // Own canvas units to screen pixels (from the transform).
    Affine2 toScreen() const;
    // The box the rectangle covers on the screen, in pixels.
    PixelRect screenRect() const;
    Vec2 screenCentre() const;
    // Whether a screen point falls inside the (possibly turned) rectangle.
    bool containsScreenPoint(Vec2 p) const;

    // Layout, called by the canvas: places the object in its parent's rectangle.
    void layoutIn(Vec2 parentSize, Vec2 parentPivot);
    // The canvas's own rectangle: the whole screen in canvas units.
    void setCanvasSize(Vec2 s);

    void dump(nlohmann::json& objectEntry) const override;

private:
    AnchoredPositionField anchoredField_{this, std::nullopt};
    bool laidOut_ = false;
    Vec2 rectSize_{100, 100};
    Vec2 anchored_{0};
    Vec2 lastLocal_{0};   // the local x, y the last layout left
    Vec2 lastOffset_{0};  // anchor point minus parent pivot at the last layout
};

// The "anchoredPosition" field: [x, y] read from a file or a clone, or null
// to take the object's position. It is written as the rect's anchored position
// at that moment, so that a clone lands where the original is.
template <>
struct FieldTraits<AnchoredPositionField> {
    static void read(AnchoredPositionField& v, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json write(const AnchoredPositionField& v, const WriteContext& ctx);
};

}  // namespace fb
