/*
 * Builds the camera matrices for a frame: a right-handed view from eye and target, and a
 * perspective projection with GL depth.
 */
#include "engine/render/render_list.hpp"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace fb {

Mat4 perspectiveProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // GL's clip space runs from -1 to 1 in depth whatever glm was configured for.
    return glm::perspectiveRH_NO(glm::radians(fovYDegrees), aspect, nearPlane, farPlane);
}

RenderCamera RenderCamera::lookAt(const Vec3& eye, const Vec3& target, const Vec3& up, float fovYDegrees,
                                  float aspect, float nearPlane, float farPlane) {
    RenderCamera c;
    c.view = glm::lookAt(eye, target, up);
    c.projection = perspectiveProjection(fovYDegrees, aspect, nearPlane, farPlane);
    return c;
}

// Inverting the view gives camera to world, whose last column is the camera's origin in world
// space. The inverse is computed on each call.
Vec3 RenderCamera::position() const { return Vec3(glm::inverse(view)[3]); }

}  // namespace fb
