/*
 * Converts between world space and screen pixels for a camera that looks down its own negative z
 * axis. Drawing uses the view and projection matrices, while picking goes back from a pixel by
 * trigonometry instead of inverting them. Screen points carry their depth along the viewing axis
 * in z, so the two directions undo each other.
 */
#include "engine/scene/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/engine.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

FB_DESCRIBE(Camera) {
    d.field("fov", &Camera::fieldOfView).field("near", &Camera::nearClip).field("far", &Camera::farClip);
}

void Camera::onAttach() { scene().registerCamera(this); }
void Camera::onDetach() { scene().unregisterCamera(this); }

Vec2 Camera::screenSize() const { return engine().input().screenSize(); }

Mat4 Camera::view() const {
    // The inverse of the camera's placement without its scale.
    const Transform& t = transform();
    const Mat4 placement = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    return glm::inverse(placement);
}

Mat4 Camera::projection(Vec2 screen) const {
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec2 s = screenSize();
    const Vec4 viewPos = view() * Vec4(world, 1);
    const Vec4 clip = projection(s) * viewPos;
    // A point level with the camera has w = 0; a tiny value avoids the division by zero.
    const float w = clip.w != 0 ? clip.w : 1e-6f;
    const Vec3 ndc = Vec3(clip) / w;
    // The depth is positive in front of the camera and negative behind it, where x and y come out
    // mirrored.
    return {(ndc.x * 0.5f + 0.5f) * s.x, (ndc.y * 0.5f + 0.5f) * s.y, -viewPos.z};
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    // The point at depth z on the ray through the pixel, measured along the
    // viewing axis (not along the ray).
    const Vec2 s = screenSize();
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = s.y > 0 ? s.x / s.y : 1.0f;
    const float ndcX = s.x > 0 ? screen.x / s.x * 2 - 1 : 0;
    const float ndcY = s.y > 0 ? screen.y / s.y * 2 - 1 : 0;
    // With a 90 degree field of view on an 800 by 600 screen, pixel (800, 300) at depth 5 gives
    // about (6.67, 0, -5).
    const Vec3 viewPoint(ndcX * tanHalf * aspect * screen.z, ndcY * tanHalf * screen.z, -screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * viewPoint;
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 origin = transform().position();
    // Any positive depth would give the same direction.
    const Vec3 through = screenToWorldPoint(Vec3(screen, 1.0f));
    return {origin, glm::normalize(through - origin)};
}

}  // namespace fb
