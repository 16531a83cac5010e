#pragma once
// A sphere ("sphere_collider": radius, plus the common collider fields). Under
// a non-uniform scale the radius takes the largest scale factor.
#include "engine/physics/collider.hpp"

namespace fb {

class SphereCollider : public Collider {
    FB_COMPONENT(SphereCollider, "sphere_collider")
public:
    float radius() const { return radius_; }
    void setRadius(float r);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale, ShapeUse use) override;

protected:
    void onLoaded() override;

private:
    float radius_ = 0.5f;
};

}  // namespace fb
