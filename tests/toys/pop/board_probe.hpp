#pragma once
// Looking at a double-sided board in a scenario test: which bubbles are
// armed, how far each is popped and which way the board faces (the
// behaviour's own counters: Harness::field).
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/box_collider.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "tests/support/harness.hpp"

namespace fb::test {

inline std::string bubble(const std::string& side, int i) {
    return "Board/" + side + "/b" + std::string(i < 10 ? "0" : "") + std::to_string(i);
}

inline bool armed(Harness& h, const std::string& path) { return h.component<BoxCollider>(path).enabled(); }

inline float popWeight(Harness& h, const std::string& path) {
    return h.component<BlendShapes>(path).blendShapeWeight(0);
}

// Degrees between the object's local rotation and the given Euler angles.
inline float degreesFrom(Harness& h, const std::string& path, Vec3 euler) {
    const Quat q = h.object(path).transform().localRotation();
    const float d = std::min(1.0f, std::abs(glm::dot(q, quatFromEuler(euler))));
    return glm::degrees(2.0f * std::acos(d));
}

}  // namespace fb::test
