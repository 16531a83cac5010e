/*
 * Clamps each axis on its own every update and writes the result back; with the default bounds
 * (1.5, 0.5, -2) becomes (1, 0.5, 0).
 */
#include "mechanics/limitPos.hpp"

#include "mechanics/clampAxis.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(limitPos) {
    d.field("minX", &limitPos::minX).field("maxX", &limitPos::maxX);
    d.field("minY", &limitPos::minY).field("maxY", &limitPos::maxY);
    d.field("minZ", &limitPos::minZ).field("maxZ", &limitPos::maxZ);
}

void limitPos::update() {
    const Vec3 p = transform().localPosition();
    transform().setLocalPosition({clampAxis(p.x, minX, maxX), clampAxis(p.y, minY, maxY), clampAxis(p.z, minZ, maxZ)});
}

}  // namespace game
