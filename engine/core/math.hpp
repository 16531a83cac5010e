#pragma once
// Math conventions shared by the whole game.
//
// World space is right-handed with +Y up; a camera looks along its local -Z.
// Angles are degrees wherever a behaviour or a scene file sees them.
//
// Euler order: a rotation given as Euler angles (x, y, z) turns first about Z,
// then about X, then about Y, all about the parent's fixed axes; as quaternions
// q = qY * qX * qZ. Angles read back from a rotation lie in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, -1};  // unit length
    Vec3 at(float d) const { return origin + direction * d; }
};

inline constexpr float kPi = 3.14159265358979323846f;

// Brings any angle into [0, 360).
float wrap360(float degrees);

Quat quatFromEuler(const Vec3& degrees);
// Euler angles (degrees, each in [0, 360)) that quatFromEuler maps back to q.
Vec3 eulerFromQuat(const Quat& q);

// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);

}  // namespace fb
