#pragma once
// The scene's key light, like the sun: it shines along its object's forward
// axis (local -Z, the way a camera looks), so the object's rotation aims it.
//
//   {"name": "Sun", "rotation": [-55, 30, 0],
//    "components": [{"type": "light", "color": "#fff6ea", "intensity": 1.0,
//                    "shadows": true, "softness": 0.05, "shadowStrength": 0.8}]}
//
// A scene without a live light gets a default soft key light from above,
// a little to the left and in front. Only the first live light counts.
#include "engine/fields/class_info.hpp"
#include "engine/render/render_list.hpp"
#include "engine/scene/component.hpp"

namespace fb {

class Light : public Component {
    FB_COMPONENT(Light, "light")
public:
    Color color{1.0f, 0.97f, 0.92f};  // sRGB
    float intensity = 1.0f;
    bool shadows = true;
    float softness = 0.05f;        // blur of a shadow's edge in world units
    float shadowStrength = 0.8f;   // how much of the light a shadow takes away, 0 to 1

    // The light as the renderer takes it.
    KeyLight keyLight() const;

protected:
    void onLoaded() override;
    void onAttach() override;
    void onDetach() override;

private:
    bool registered_ = false;
};

}  // namespace fb
