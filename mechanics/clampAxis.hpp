#pragma once
// The clamp the two limiters share. Unlike std::clamp it is defined for any
// pair of bounds: the low one is tested first, so with lo > hi every value
// ends up at one of them.
namespace game {

inline float clampAxis(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

}  // namespace game
