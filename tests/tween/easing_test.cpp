/*
 * Checks evaluateEase in two ways: by properties that every named curve must share, and by values
 * worked out by hand for chosen curves. The tests keep no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/tween/easing.hpp"

using namespace fb;

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Going through kEaseNames means a curve is covered as soon as it is listed there.
    for (auto& [name, e] : kEaseNames) {
        EXPECT_FLOAT_EQ(evaluateEase(e, 0), 0) << name;
        EXPECT_NEAR(evaluateEase(e, 1), 1, 1e-6) << name;
        // Just inside the ends the curves stay close to them (no jump at the seams).
        EXPECT_NEAR(evaluateEase(e, 1e-4f), 0, 2e-2) << name;
        // The tolerance has to admit steep curves: a circular one such as InCirc, 1 - sqrt(1 - t *
        // t), is only about 0.986 at t = 0.9999.
        EXPECT_NEAR(evaluateEase(e, 1 - 1e-4f), 1, 2e-2) << name;
    }
}

TEST(Easing, KnownMidpoints) {
    struct Case {
        Ease e;
        float t, expected;
    };
    // InBounce mirrors OutBounce, so their values at the middle add up to 1: 0.765625 + 0.234375.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},      {Ease::InQuad, 0.5f, 0.25f},      {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InCubic, 0.5f, 0.125f},    {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuart, 0.5f, 0.0625f},    {Ease::InQuint, 0.5f, 0.03125f},  {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)}, {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},  {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f}, {Ease::InOutBounce, 0.5f, 0.5f}, {Ease::InOutBack, 0.5f, 0.5f},
        {Ease::InOutElastic, 0.5f, 0.5f},  {Ease::InOutCubic, 0.5f, 0.5f},
    };
    for (auto& c : cases) EXPECT_NEAR(evaluateEase(c.e, c.t), c.expected, 1e-5) << static_cast<int>(c.e);
}

TEST(Easing, BackAndElasticOvershoot) {
    float lowest = 1, highest = 0;
    for (int i = 1; i < 100; ++i) {
        lowest = std::min(lowest, evaluateEase(Ease::InBack, i / 100.0f));
        highest = std::max(highest, evaluateEase(Ease::OutElastic, i / 100.0f));
    }
    EXPECT_LT(lowest, -0.05f);   // about -0.1 for the classic overshoot
    EXPECT_GT(highest, 1.05f);
}

TEST(Easing, DefaultIsOutQuad) { EXPECT_EQ(kDefaultEase, Ease::OutQuad); }
