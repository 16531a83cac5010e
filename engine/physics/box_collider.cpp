#include "engine/physics/box_collider.hpp"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "engine/core/error.hpp"
#include "engine/physics/bullet_math.hpp"

namespace fb {

FB_DESCRIBE(BoxCollider) {
    describeCommon(d);
    d.field("size", &BoxCollider::size_);
}

void BoxCollider::setSize(const Vec3& s) {
    size_ = s;
    shapeChanged();
}

void BoxCollider::onLoaded() {
    Collider::onLoaded();
    if (size_.x < 0 || size_.y < 0 || size_.z < 0)
        throw LoadError::unplaced("/size", "a box size must not be negative");
}

std::unique_ptr<btCollisionShape> BoxCollider::createShape(const Vec3& scale, ShapeUse) {
    // A flat box (a floor, a wall) keeps a sliver of thickness for the solver.
    const Vec3 half = glm::max(glm::abs(size_) * scale * 0.5f, Vec3(5e-4f));
    auto box = std::make_unique<btBoxShape>(toBt(half));
    // Bullet keeps the margin inside a box; on a small box the default would
    // round it off, so it shrinks with the box.
    box->setMargin(std::min(0.04f, 0.1f * std::min({half.x, half.y, half.z})));
    return box;
}

}  // namespace fb
