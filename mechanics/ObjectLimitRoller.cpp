/*
 * Clamps the object's local Euler angles to their bounds on every update, each axis on its own.
 */
#include "mechanics/ObjectLimitRoller.hpp"

#include "mechanics/clampAxis.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ObjectLimitRoller) {
    d.field("minX", &ObjectLimitRoller::minX).field("maxX", &ObjectLimitRoller::maxX);
    d.field("minY", &ObjectLimitRoller::minY).field("maxY", &ObjectLimitRoller::maxY);
    d.field("minZ", &ObjectLimitRoller::minZ).field("maxZ", &ObjectLimitRoller::maxZ);
}

void ObjectLimitRoller::update() {
    const Vec3 e = transform().localEulerAngles();
    // With the default bounds 0 and 1, a turn to -1 reads as 359 and so lands on 1, not 0.
    transform().setLocalEulerAngles(
        {clampAxis(e.x, minX, maxX), clampAxis(e.y, minY, maxY), clampAxis(e.z, minZ, maxZ)});
}

}  // namespace game
