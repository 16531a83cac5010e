#include "engine/core/math.hpp"

#include <cmath>

namespace fb {

float wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod of a tiny negative number can round up to exactly 360.
    if (r >= 360.0f) r = 0.0f;
    return r + 0.0f;  // no negative zero
}

Quat quatFromEuler(const Vec3& d) {
    const Vec3 r = glm::radians(d);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& qIn) {
    // For R = Ry * Rx * Rz the matrix entries give
    //   m[2][1] (row 2, col 1) = -sin x
    //   m[2][0] = cos x sin z... see below; glm is column-major: m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // Row-major names: r_ij = m[j][i].
    const float r12 = m[2][1];  // row 1, col 2
    const float sx = -r12;
    float x, y, z;
    if (std::abs(sx) < 0.9999995f) {
        x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: x = +-90 degrees; fold all of the remaining turn into y.
        x = sx > 0 ? kPi / 2 : -kPi / 2;
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

float deltaAngle(float a, float b) {
    float d = wrap360(b - a);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

}  // namespace fb
