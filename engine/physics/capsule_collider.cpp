/*
 * Holds a capsule's measures and builds its Bullet shape from them and the world scale. Each
 * setter stores its value and calls shapeChanged, while createShape reads the current fields.
 */
#include "engine/physics/capsule_collider.hpp"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/error.hpp"

namespace fb {

const EnumNames<Axis> kAxisNames = {{"x", Axis::X}, {"y", Axis::Y}, {"z", Axis::Z}};

FB_DESCRIBE(CapsuleCollider) {
    describeCommon(d);
    d.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("axis", &CapsuleCollider::axis_);
}

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setAxis(Axis a) {
    axis_ = a;
    shapeChanged();
}

void CapsuleCollider::onLoaded() {
    Collider::onLoaded();
    if (radius_ < 0) throw LoadError::unplaced("/radius", "a radius must not be negative");
    if (height_ < 0) throw LoadError::unplaced("/height", "a height must not be negative");
}

std::unique_ptr<btCollisionShape> CapsuleCollider::createShape(const Vec3& scale, ShapeUse) {
    // Used as an index into scale, so Axis must keep the order X, Y, Z.
    const int along = static_cast<int>(axis_);
    const float axisScale = scale[along];
    const float acrossScale = std::max(scale[(along + 1) % 3], scale[(along + 2) % 3]);
    // With radius 0.5, height 2, axis Y and scale (2, 1, 3), the radius becomes 1.5 and the
    // straight part 2 - 3, raised to 0: a sphere. The lower bound keeps a zero radius from giving
    // an empty shape.
    const float r = std::max(radius_ * acrossScale, 5e-4f);
    // Bullet's height is the straight part between the caps; a capsule shorter
    // than its diameter is a sphere.
    const float straight = std::max(height_ * axisScale - 2 * r, 0.0f);
    switch (axis_) {
    case Axis::X: return std::make_unique<btCapsuleShapeX>(r, straight);
    case Axis::Z: return std::make_unique<btCapsuleShapeZ>(r, straight);
    case Axis::Y: break;
    }
    return std::make_unique<btCapsuleShape>(r, straight);
}

}  // namespace fb
