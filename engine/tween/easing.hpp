#pragma once
// Robert Penner's easing curves as f(t) for t in [0, 1], with f(0) = 0 and
// f(1) = 1 (back and elastic overshoot in between).
#include "engine/fields/field_traits.hpp"

namespace fb {

enum class Ease {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The easing a tween uses when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float evaluateEase(Ease e, float t);

extern const EnumNames<Ease> kEaseNames;  // "linear", "inOutBack", …
template <>
struct FieldTraits<Ease> : EnumFieldTraits<Ease, kEaseNames> {};

}  // namespace fb
