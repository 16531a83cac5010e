#pragma once
// A scrolling view ("scroll"): the rect of its object is the window, and
// `content` (an object under it, usually anchored to the window's top edge)
// is the list that moves behind it. Put a "mask" beside it so the list shows
// only inside the window.
//
//   {"type": "scroll", "content": "@Canvas/Panel/Cards"}
//
// A finger or the mouse drags the list along the axis; let go while moving and
// it glides on, slowing down (`decelerationRate`: the share of its speed left
// after one second); the wheel eases it `wheelStep` units a notch. It never
// rests past an end: dragged past one it follows at half pace, and let go
// there it springs back. A press that begins on a button in the list stays the
// button's until the pointer has gone `dragThreshold` units along the axis;
// then the scroll takes it over and the button does not fire. A slider or dial
// in the list keeps its press. A touch on a gliding list stops it.
//
// An optional `bar` (an object under the window, beside the list, with an
// image) shows where the window is along the list: its length is the window's
// share of the list, and it is hidden while the whole list fits.
//
// `offset` is how far the list has moved from where the scene put it: 0 at
// the start, up to `maxOffset()` (the content's length beyond the window's).
// State dump key "scroll": {"offset", "maxOffset", "velocity", "dragging"}.
#include <optional>

#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class Input;
class Object;
class UIHitList;
class UIModule;
class UIPointerEvents;

class UIScroll : public Component {
    FB_COMPONENT(UIScroll, "scroll")
public:
    Ref<Object> content;
    Ref<Object> bar;                  // optional
    bool vertical = true;             // false: the list runs sideways
    float dragThreshold = 24;         // canvas units
    float decelerationRate = 0.135f;  // of the glide's speed, left after 1 s
    float wheelStep = 150;            // canvas units per notch
    float springTime = 0.1f;          // seconds in which the list makes up most of its way back from past an end

    float offset() const { return offset_; }
    // The content's length beyond the window's along the axis (0 when it all fits).
    float maxOffset() const;
    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    // Jumps there (kept within the ends) and stops any glide.
    void setOffset(float offset);

    // Once a frame, before the UI hands out presses: follows the pointer and the
    // wheel, glides and springs, and takes over a press that has become a drag.
    void process(const Input& input, const UIHitList& hits, UIPointerEvents& pointer, float dt);

    void dump(nlohmann::json& objectEntry) const override;
    void forgetModule() { module_ = nullptr; }

protected:
    void onLoaded() override;
    void onLiveChanged(bool live) override;

private:
    // Whether a point is in the window and not under something drawn over it.
    bool catches(Vec2 screen, const UIHitList& hits) const;
    // Pointer travel in pixels to travel of the list along the axis in canvas units.
    float along(Vec2 pixels) const;
    void keepBase();
    void place();
    void placeBar();

    float offset_ = 0, velocity_ = 0;
    float stillFor_ = 0;  // seconds the dragging pointer has not moved
    std::optional<float> wheelTarget_;  // where the wheel's last turn is taking the list
    bool tracking_ = false, dragging_ = false;
    Vec2 pressPosition_{0}, lastPosition_{0};
    bool haveBase_ = false;
    Vec2 base_{0};  // the content's anchored position at offset 0
    Vec2 barBase_{0};  // the bar's anchored position at the list's start
    UIModule* module_ = nullptr;
};

}  // namespace fb
