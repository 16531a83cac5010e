#include "engine/services/haptics.hpp"

namespace fb {

const char* impactStyleName(ImpactStyle s) {
    switch (s) {
        case ImpactStyle::Light: return "light";
        case ImpactStyle::Soft: return "soft";
        case ImpactStyle::Medium: return "medium";
    }
    return "?";
}

void Haptics::impact(ImpactStyle style) {
    emit_("haptic.impact", {{"style", impactStyleName(style)}});
    backend_->impact(style);
}

void Haptics::continuous(float intensity, float sharpness, float duration) {
    emit_("haptic.continuous", {{"intensity", intensity}, {"sharpness", sharpness}, {"duration", duration}});
    backend_->continuous(intensity, sharpness, duration);
}

void Haptics::stop() {
    emit_("haptic.stop", nlohmann::json::object());
    backend_->stop();
}

}  // namespace fb
