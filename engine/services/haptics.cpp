#include "engine/services/haptics.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

namespace fb {

const char* impactStyleName(ImpactStyle s) {
    switch (s) {
        case ImpactStyle::Light: return "light";
        case ImpactStyle::Soft: return "soft";
        case ImpactStyle::Medium: return "medium";
    }
    return "light";
}

namespace {

// A float widened to double prints as 0.30000001192092896; the event log should
// read 0.3, the value the caller wrote. Round-trips through the float's shortest
// decimal form.
double tidy(float f) {
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf - 1, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace

void Haptics::impact(ImpactStyle style) {
    if (emit_) emit_("haptic.impact", {{"style", impactStyleName(style)}});
    backend_->impact(style);
}

void Haptics::continuous(float intensity, float sharpness, float duration) {
    if (emit_)
        emit_("haptic.continuous",
              {{"intensity", tidy(intensity)}, {"sharpness", tidy(sharpness)}, {"duration", tidy(duration)}});
    backend_->continuous(intensity, sharpness, duration);
}

void Haptics::stop() {
    if (emit_) emit_("haptic.stop", nlohmann::json::object());
    backend_->stop();
}

// ---------------------------------------------------------------- desktop rumble

namespace {

float clamp01(float v) {
    if (!(v > 0)) return 0;  // also catches NaN
    return v > 1 ? 1 : v;
}

Uint16 motor(float level) { return static_cast<Uint16>(std::lround(clamp01(level) * 0xFFFF)); }

// Rumbles the first connected game controller. Nothing here may stall a frame
// or fail loudly: a desktop without a controller simply feels nothing.
class ControllerHaptics : public HapticsBackend {
public:
    ~ControllerHaptics() override {
        if (SDL_GameController* c = opened()) SDL_GameControllerClose(c);
    }

    void impact(ImpactStyle style) override {
        // Taps on a phone are a few milliseconds; a controller motor needs longer
        // to spin up, so the pulses are short rumbles of rising strength.
        switch (style) {
            case ImpactStyle::Light: rumble(0.25f, 0.35f, 40); break;
            case ImpactStyle::Soft: rumble(0.45f, 0.40f, 60); break;
            case ImpactStyle::Medium: rumble(0.70f, 0.60f, 80); break;
        }
    }

    void continuous(float intensity, float sharpness, float duration) override {
        // The big (low-frequency) motor feels dull, the small one sharp:
        // sharpness moves the weight from one to the other.
        float i = clamp01(intensity), s = clamp01(sharpness);
        double ms = std::isfinite(duration) && duration > 0 ? std::min(duration * 1000.0, 4.0e9) : 0.0;
        if (ms < 1) {
            rumble(0, 0, 0);
            return;
        }
        rumble(i * (1.0f - 0.5f * s), i * (0.5f + 0.5f * s), static_cast<Uint32>(ms));
    }

    void stop() override { rumble(0, 0, 0); }

private:
    // The controller is remembered by instance id, not by pointer: SDL_Quit or
    // an unplugged pad then simply makes it unknown instead of dangling.
    SDL_GameController* opened() const {
        if (id_ < 0 || !SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
        return SDL_GameControllerFromInstanceID(id_);
    }

    SDL_GameController* find() {
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return nullptr;
        SDL_GameController* c = opened();
        if (c && SDL_GameControllerGetAttached(c)) return c;
        if (c) SDL_GameControllerClose(c);
        id_ = -1;
        for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
            if (!SDL_IsGameController(i)) continue;
            if ((c = SDL_GameControllerOpen(i))) {
                id_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                return c;
            }
        }
        return nullptr;
    }

    void rumble(float low, float high, Uint32 ms) {
        if (SDL_GameController* c = find()) SDL_GameControllerRumble(c, motor(low), motor(high), ms);
    }

    SDL_JoystickID id_ = -1;
};

}  // namespace

std::unique_ptr<HapticsBackend> makeDesktopHaptics() { return std::make_unique<ControllerHaptics>(); }

}  // namespace fb
