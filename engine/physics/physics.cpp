/*
 * Forwards ray queries to the scene's PhysicsWorld system; pick() first turns its screen point
 * into a ray through the main camera, then takes the same raycast() path.
 */
#include "engine/physics/physics.hpp"

#include "engine/physics/physics_world.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

std::optional<RaycastHit> Physics::raycast(Scene& scene, const Ray& ray, float maxDistance) {
    return scene.system<PhysicsWorld>().raycast(ray, maxDistance);
}

std::optional<RaycastHit> Physics::pick(Scene& scene, const Vec2& screenPoint, float maxDistance) {
    const Camera* camera = scene.mainCamera();
    if (!camera) return std::nullopt;
    return raycast(scene, camera->screenPointToRay(screenPoint), maxDistance);
}

}  // namespace fb
