/*
 * Builds a Bullet sphere from a radius and the object's scale, and refuses a negative radius on
 * load.
 */
#include "engine/physics/sphere_collider.hpp"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/error.hpp"

namespace fb {

FB_DESCRIBE(SphereCollider) {
    describeCommon(d);
    d.field("radius", &SphereCollider::radius_);
}

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void SphereCollider::onLoaded() {
    Collider::onLoaded();
    if (radius_ < 0) throw LoadError::unplaced("/radius", "a radius must not be negative");
}

std::unique_ptr<btCollisionShape> SphereCollider::createShape(const Vec3& scale, ShapeUse) {
    const float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 under scale (1, 3, 2) gives 1.5. The floor keeps a zero radius from making an
    // empty sphere.
    return std::make_unique<btSphereShape>(std::max(radius_ * s, 5e-4f));
}

}  // namespace fb
