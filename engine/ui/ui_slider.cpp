/*
 * Maps a number in a range both ways: a screen point becomes a fraction along the rect and then a
 * value, and the value becomes the anchors of the handle and fill. Loading and setting both go
 * through constrain, and pointer input ends in setValue, which calls the bindings. showValue
 * changes only anchors, so the parts move at the next layout; beforeLayout repeats it, which picks
 * up fields changed directly.
 */
#include "engine/ui/ui_slider.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/object.hpp"
#include "engine/ui/ui_rect.hpp"

namespace fb {

const EnumNames<SliderDirection> kSliderDirectionNames = {
    {"leftToRight", SliderDirection::LeftToRight},
    {"rightToLeft", SliderDirection::RightToLeft},
    {"bottomToTop", SliderDirection::BottomToTop},
    {"topToBottom", SliderDirection::TopToBottom},
};

FB_DESCRIBE(UISlider) {
    d.field("interactable", &UISlider::interactable)
        .field("minValue", &UISlider::minValue)
        .field("maxValue", &UISlider::maxValue)
        .field("value", &UISlider::value_)
        .field("wholeNumbers", &UISlider::wholeNumbers)
        .field("direction", &UISlider::direction)
        .field("handle", &UISlider::handle)
        .field("fill", &UISlider::fill)
        .field("onValueChanged", &UISlider::onValueChanged)
        .field("pressedTint", &UISlider::pressedTint)
        .field("disabledTint", &UISlider::disabledTint);
}

namespace {
bool vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

void UISlider::onLoaded() {
    if (maxValue < minValue) throw std::invalid_argument("maxValue must not be below minValue");
    // A loaded value outside the range is pulled in without calling the bindings.
    value_ = constrain(value_);
}

void UISlider::onAttach() { showValue(); }

float UISlider::constrain(float v) const {
    // Code may set the limits the wrong way round after loading, and std::clamp needs them in
    // order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, hence the second clamp: with limits 0 and 2.5, a value of 2.5
    // rounds to 3 and comes back to 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void UISlider::setValueWithoutNotify(float v) {
    value_ = constrain(v);
    showValue();
}

void UISlider::setValue(float v) {
    const float before = value_;
    setValueWithoutNotify(v);
    // Compared after constraining, so a drag within one whole step, or beyond an end, does not
    // call the bindings again.
    if (value_ != before) onValueChanged.invoke(value_);
}

float UISlider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void UISlider::setNormalizedValue(float t) { setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

void UISlider::setFromPointer(Vec2 screen) {
    const UIRect& r = UIRect::of(object());
    const Affine2 m = r.toScreen();
    if (!m.invertible()) return;
    const Vec2 local = m.inverse().apply(screen);
    const Vec2 lo = r.localMin(), size = r.rectSize();
    const int axis = vertical(direction) ? 1 : 0;
    // Without length along the axis there is no fraction to take, so the value stays.
    if (!(size[axis] > 0)) return;
    // Local points are relative to the pivot, so the low edge is taken off first: on a rect 200
    // wide with a centred pivot, local x 50 gives (50 + 100) / 200 = 0.75, or 0.25 when reversed.
    float t = std::clamp((local[axis] - lo[axis]) / size[axis], 0.0f, 1.0f);
    if (reversed(direction)) t = 1 - t;
    setNormalizedValue(t);
}

void UISlider::pointerDown(const UIPointer& p) { setFromPointer(p.position); }
void UISlider::pointerDrag(const UIPointer& p) { setFromPointer(p.position); }

void UISlider::showValue() {
    // Values set before attaching are shown later, by onAttach.
    if (!object().attached()) return;
    const int axis = vertical(direction) ? 1 : 0;
    const float t = normalizedValue();
    const float at = reversed(direction) ? 1 - t : t;
    if (Object* h = handle.get()) {
        UIRect& hr = UIRect::of(*h);
        // Both anchors at one point move the handle without stretching it; the other axis is left
        // as the scene set it.
        hr.anchorMin[axis] = hr.anchorMax[axis] = at;
    }
    if (Object* f = fill.get()) {
        UIRect& fr = UIRect::of(*f);
        // The fill grows from the end where the value is lowest: a fraction of 0.25 spans 0 to
        // 0.25, or 0.75 to 1 when reversed.
        if (reversed(direction)) {
            fr.anchorMin[axis] = at;
            fr.anchorMax[axis] = 1;
        } else {
            fr.anchorMin[axis] = 0;
            fr.anchorMax[axis] = at;
        }
    }
}

void UISlider::dump(nlohmann::json& e) const { e["slider"] = {{"value", value_}, {"min", minValue}, {"max", maxValue}}; }

}  // namespace fb
