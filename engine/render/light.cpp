/*
 * Describes a light's loadable fields, checks their ranges, and keeps the light listed in the
 * scene's RenderRegistry between attach and detach.
 */
#include "engine/render/light.hpp"

#include "engine/core/error.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/scene/object.hpp"

namespace fb {

FB_DESCRIBE(Light) {
    d.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("softness", &Light::softness)
        .field("shadowStrength", &Light::shadowStrength);
}

// Zero is accepted for all three values, and a shadow strength of exactly 1 as well.
void Light::onLoaded() {
    if (intensity < 0) throw LoadError::unplaced("/intensity", "must not be negative");
    if (softness < 0) throw LoadError::unplaced("/softness", "must not be negative");
    if (shadowStrength < 0 || shadowStrength > 1) throw LoadError::unplaced("/shadowStrength", "runs from 0 to 1");
}

void Light::onAttach() {
    scene().system<RenderRegistry>().add(this);
    registered_ = true;
}

// Does nothing unless onAttach ran, and copes with a registry that cannot be found.
void Light::onDetach() {
    if (!registered_) return;
    if (auto* r = scene().findSystem<RenderRegistry>()) r->remove(this);
    registered_ = false;
}

// The direction is read from the transform at each call, so the result is a snapshot and does not
// follow later movement.
KeyLight Light::keyLight() const {
    KeyLight k;
    k.direction = transform().forward();
    k.color = color;
    k.intensity = intensity;
    k.shadows = shadows;
    k.shadowSoftness = softness;
    k.shadowStrength = shadowStrength;
    return k;
}

}  // namespace fb
