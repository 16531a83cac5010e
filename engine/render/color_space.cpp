/*
 * Turns sRGB channels into linear light, straight up to 0.04045 and curved above it: 0.5 becomes
 * about 0.214.
 */
#include "engine/render/color_space.hpp"

#include <cmath>

namespace fb {

float srgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
Vec3 linearRgb(const Color& c) { return {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b)}; }
Vec4 linearRgba(const Color& c) { return {srgbToLinear(c.r), srgbToLinear(c.g), srgbToLinear(c.b), c.a}; }

}  // namespace fb
