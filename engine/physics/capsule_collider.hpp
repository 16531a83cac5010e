#pragma once
// A capsule ("capsule_collider": radius, height, axis "x" | "y" | "z", plus the
// common collider fields). The height is end to end, caps included; the
// radius takes the larger scale factor across the axis.
#include "engine/fields/field_traits.hpp"
#include "engine/physics/collider.hpp"

namespace fb {

enum class Axis { X, Y, Z };
extern const EnumNames<Axis> kAxisNames;  // "x", "y", "z"
template <>
struct FieldTraits<Axis> : EnumFieldTraits<Axis, kAxisNames> {};

class CapsuleCollider : public Collider {
    FB_COMPONENT(CapsuleCollider, "capsule_collider")
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Axis axis() const { return axis_; }
    void setAxis(Axis a);

    std::unique_ptr<btCollisionShape> createShape(const Vec3& scale, ShapeUse use) override;

protected:
    void onLoaded() override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    Axis axis_ = Axis::Y;
};

}  // namespace fb
