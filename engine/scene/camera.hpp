#pragma once
// A perspective camera. It looks along its object's local -Z with +Y up.
// Screen points are pixels from the bottom-left corner, y up; a screen
// point's z is the depth in front of the camera along its viewing axis.
#include "engine/fields/class_info.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace fb {

class Camera : public Component {
    FB_COMPONENT(Camera, "camera")
public:
    float fieldOfView = 50;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 200;

    Mat4 view() const;
    Mat4 projection(Vec2 screen) const;

    // Screen size from the engine's input (the window or the headless size).
    Vec2 screenSize() const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const;

protected:
    void onAttach() override;
    void onDetach() override;
};

}  // namespace fb
