#pragma once
// sRGB, the way colours are picked and pictures stored, against linear light,
// the way the renderer adds light up.
#include "engine/core/math.hpp"

namespace fb {

float srgbToLinear(float c);
Vec3 linearRgb(const Color& c);
Vec4 linearRgba(const Color& c);  // alpha passes through

}  // namespace fb
