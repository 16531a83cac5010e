#pragma once
// A box ("box_collider": size, plus the common collider fields).
#include "engine/physics/collider.hpp"

namespace fb {

class BoxCollider : public Collider {
    FB_COMPONENT(BoxCollider, "box_collider")
public:
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale, ShapeUse use) override;

protected:
    void onLoaded() override;

private:
    Vec3 size_{1};
};

}  // namespace fb
