#pragma once
// Short ways to query a scene's physics from behaviour code.
//
//   if (auto hit = Physics::pick(scene(), input().getTouch(i).position, 1000))
//       hit->collider->setEnabled(false);
#include <limits>
#include <optional>

#include "engine/core/math.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace fb {

class Scene;

class Physics {
public:
    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    static std::optional<RaycastHit> raycast(Scene& scene, const Ray& ray, float maxDistance = kNoLimit);
    // Casts the main camera's pick ray through a screen point (pixels from the
    // bottom-left, y up). Nothing is hit when the scene has no camera.
    static std::optional<RaycastHit> pick(Scene& scene, const Vec2& screenPoint, float maxDistance = kNoLimit);
};

}  // namespace fb
