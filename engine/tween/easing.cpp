/*
 * Turns linear progress into eased progress. evaluateEase() settles both ends first, then its
 * switch computes the chosen curve. The in-out forms other than the sine one pass an in curve
 * through inOut(), and the bounce forms share outBounce(). Results depend on the arguments alone.
 */
#include "engine/tween/easing.hpp"

#include <cmath>

namespace fb {

// Every Ease value has an entry here; a value added to the enum needs one too, or it has no name.
const EnumNames<Ease> kEaseNames = {
    {"linear", Ease::Linear},
    {"inSine", Ease::InSine}, {"outSine", Ease::OutSine}, {"inOutSine", Ease::InOutSine},
    {"inQuad", Ease::InQuad}, {"outQuad", Ease::OutQuad}, {"inOutQuad", Ease::InOutQuad},
    {"inCubic", Ease::InCubic}, {"outCubic", Ease::OutCubic}, {"inOutCubic", Ease::InOutCubic},
    {"inQuart", Ease::InQuart}, {"outQuart", Ease::OutQuart}, {"inOutQuart", Ease::InOutQuart},
    {"inQuint", Ease::InQuint}, {"outQuint", Ease::OutQuint}, {"inOutQuint", Ease::InOutQuint},
    {"inExpo", Ease::InExpo}, {"outExpo", Ease::OutExpo}, {"inOutExpo", Ease::InOutExpo},
    {"inCirc", Ease::InCirc}, {"outCirc", Ease::OutCirc}, {"inOutCirc", Ease::InOutCirc},
    {"inBack", Ease::InBack}, {"outBack", Ease::OutBack}, {"inOutBack", Ease::InOutBack},
    {"inElastic", Ease::InElastic}, {"outElastic", Ease::OutElastic}, {"inOutElastic", Ease::InOutElastic},
    {"inBounce", Ease::InBounce}, {"outBounce", Ease::OutBounce}, {"inOutBounce", Ease::InOutBounce},
};

namespace {

constexpr float kBack = 1.70158f;          // the classic 10% overshoot
// inOut() halves the curve and with it the dip below zero, so the larger factor (about 2.595)
// keeps the overshoot near 10%.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabola arcs that meet at height 1. With d = 2.75, n is d squared, so the first arc
// reaches 1 at t = 1/d. The second is centred on 1.5/d with a low point of 0.75, and at its edges
// 0.25 + 0.75 gives 1 again.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// In-out from an "in" curve: the first half eases in, the second mirrors it.
template <class F>
float inOut(float t, F in) {
    // With a quadratic curve, 0.25 gives 0.25 / 2 = 0.125 and 0.75 gives 1 - 0.125 = 0.875. Both
    // halves meet at 0.5 because in(1) is 1.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float power(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

}  // namespace

float evaluateEase(Ease e, float t) {
    // The ends must be exact, and some formulas miss them: InExpo would give about 0.001 at 0, and
    // OutExpo about 0.999 at 1. The cut also keeps the square roots below within their range.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return power(t, 2);
        case Ease::OutQuad: return 1 - power(1 - t, 2);
        case Ease::InOutQuad: return inOut(t, [](float x) { return power(x, 2); });
        case Ease::InCubic: return power(t, 3);
        case Ease::OutCubic: return 1 - power(1 - t, 3);
        case Ease::InOutCubic: return inOut(t, [](float x) { return power(x, 3); });
        case Ease::InQuart: return power(t, 4);
        case Ease::OutQuart: return 1 - power(1 - t, 4);
        case Ease::InOutQuart: return inOut(t, [](float x) { return power(x, 4); });
        case Ease::InQuint: return power(t, 5);
        case Ease::OutQuint: return 1 - power(1 - t, 5);
        case Ease::InOutQuint: return inOut(t, [](float x) { return power(x, 5); });
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo: return inOut(t, [](float x) { return x <= 0 ? 0.0f : std::pow(2.0f, 10 * x - 10); });
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - power(t - 1, 2));
        case Ease::InOutCirc: return inOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack:
            return inOut(t, [](float x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; });
        case Ease::InElastic:
            // One wave lasts 0.3 of t. The 10.75 shift puts the sine at -1 when t is 1, so the
            // curve arrives at exactly 1.
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic:
            return inOut(t, [](float x) {
                if (x <= 0) return 0.0f;
                return -std::pow(2.0f, 10 * x - 10) * std::sin((x * 10 - 10.75f) * (2 * kPi / 3));
            });
        // The out curve run backwards and flipped, so the small bounces come first.
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return inOut(t, [](float x) { return 1 - outBounce(1 - x); });
    }
    // Reached only by a value outside the enum, which then moves linearly.
    return t;
}

}  // namespace fb
