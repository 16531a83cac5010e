#pragma once
// A rotary dial ("dial"): an angle in degrees that the player sets by
// dragging the pointer round the dial's centre, like turning a knob or a key.
//
//   {"type": "dial", "minAngle": 0, "maxAngle": 90, "snap": 15, "enabled": false}
//
// Dragging turns the angle by as much as the pointer turns about the centre
// (clockwise on the screen counts up unless "clockwise" is false), kept within
// minAngle..maxAngle; with minAngle equal to maxAngle there is no limit and
// the angle reads back in [0, 360). When the pointer lets go the angle settles
// on the nearest multiple of `snap` (counted from minAngle), so it can come to
// rest exactly on, say, 90. The dial turns an object to show its angle: `turn`
// (its own object when absent) turns about its local `axis` from the rotation
// it had when the scene started; axis [0, 0, 0] turns nothing.
//
// A dial on a UI object is grabbed by a press on it; a dial on a scene object
// (a key in a lock) is grabbed by a press within grabRadius pixels of where
// its object appears through the main camera, unless the press is on the UI.
// The component's enabled flag switches it on and off: a disabled dial keeps
// its angle and ignores the pointer and traces. The bindings are called on
// every change, as a slider's are. State dump key "dial": {"angle", "enabled"}.
#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/ref.hpp"
#include "engine/ui/ui_binding.hpp"
#include "engine/ui/ui_control.hpp"

namespace fb {

class UIModule;

class UIDial : public UIControl {
    FB_COMPONENT(UIDial, "dial")
public:
    float minAngle = 0;
    float maxAngle = 0;
    float snap = 0;
    bool clockwise = true;
    Vec3 axis{0, 0, -1};
    Ref<Object> turn;
    float grabRadius = 200;
    UIValueEvent onValueChanged;

    float angle() const { return angle_; }
    // Sets the angle (kept within the range) and calls the bindings on a change.
    void setAngle(float degrees);
    void setAngleWithoutNotify(float degrees);
    // What a drag does: turn to an angle, and let go (settle on the snap step).
    void turnTo(float degrees);
    void letGo();
    bool dragging() const { return dragging_; }

    // On a UI object (under a canvas) rather than a scene object.
    bool inCanvas() const;
    // Where the dial's centre is on the screen, in pixels.
    Vec2 screenCentre() const;

    void pointerDown(const UIPointer& p) override;
    void pointerDrag(const UIPointer& p) override;
    void pointerUp(const UIPointer& p, bool inside) override;
    void pointerCancel() override;
    void dump(nlohmann::json& objectEntry) const override;

    // The module is going away before this component.
    void forgetModule() { module_ = nullptr; }

protected:
    void onLoaded() override;
    void onAttach() override;
    void onLiveChanged(bool live) override;

private:
    bool limited() const { return maxAngle > minAngle; }
    float constrain(float degrees) const;
    void showAngle();

    float angle_ = 0;
    Quat rest_{1, 0, 0, 0};
    bool dragging_ = false;
    bool hasLast_ = false;
    float lastPointerAngle_ = 0;
    UIModule* module_ = nullptr;
};

}  // namespace fb
