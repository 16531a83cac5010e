#pragma once
// A slider ("slider"): a value between minValue and maxValue set by pressing
// or dragging along the slider's rect. The handle (a child) slides to show the
// value and the fill (a child) stretches up to it; both by their anchors, so
// they follow the slider's size.
//
//   {"type": "slider", "minValue": 0, "maxValue": 100, "value": 0,
//    "handle": "@Mixer/S1/Handle", "fill": "@Mixer/S1/Fill",
//    "onValueChanged": {"target": "@Mixer", "behaviour": "mixerPanel", "method": "setVolume"}}
//
// Directions: "leftToRight", "rightToLeft", "bottomToTop", "topToBottom".
// Every change of the value calls the bindings, whether it came from the
// pointer, from code (setValue) or from an input trace; setValueWithoutNotify
// changes it silently. State dump key "slider": {"value", "min", "max"}.
#include "engine/fields/class_info.hpp"
#include "engine/scene/ref.hpp"
#include "engine/ui/ui_binding.hpp"
#include "engine/ui/ui_control.hpp"

namespace fb {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
extern const EnumNames<SliderDirection> kSliderDirectionNames;
template <>
struct FieldTraits<SliderDirection> : EnumFieldTraits<SliderDirection, kSliderDirectionNames> {};

class UISlider : public UIControl {
    FB_COMPONENT(UISlider, "slider")
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<Object> handle;
    Ref<Object> fill;
    UIValueEvent onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with wholeNumbers); the bindings are
    // called when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    void pointerDown(const UIPointer& p) override;
    void pointerDrag(const UIPointer& p) override;
    void beforeLayout() override { showValue(); }
    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onLoaded() override;
    void onAttach() override;

private:
    float constrain(float v) const;
    void setFromPointer(Vec2 screen);
    // Places the handle and the fill for the current value.
    void showValue();
    float value_ = 0;
};

}  // namespace fb
