#pragma once
// Haptic pulses. The front (Haptics) reports every request to the event log and
// forwards it to a backend: a game-controller rumble on desktop, a recording
// double in tests.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fb {

enum class ImpactStyle { Light, Soft, Medium };
const char* impactStyleName(ImpactStyle s);

class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void impact(ImpactStyle style) = 0;
    virtual void continuous(float intensity, float sharpness, float duration) = 0;
    virtual void stop() = 0;
};

// Records every request; tests look at `calls`.
class RecordingHaptics : public HapticsBackend {
public:
    struct Call {
        std::string kind;  // "impact", "continuous", "stop"
        ImpactStyle style = ImpactStyle::Light;
        float intensity = 0, sharpness = 0, duration = 0;
    };
    void impact(ImpactStyle style) override { calls.push_back({"impact", style}); }
    void continuous(float i, float s, float d) override { calls.push_back({"continuous", ImpactStyle::Light, i, s, d}); }
    void stop() override { calls.push_back({"stop"}); }
    std::vector<Call> calls;
};

// Rumble on the first connected game controller (SDL); silent without one.
std::unique_ptr<HapticsBackend> makeDesktopHaptics();

class Haptics {
public:
    using Emit = std::function<void(const char* kind, nlohmann::json fields)>;
    Haptics(std::shared_ptr<HapticsBackend> backend, Emit emit) : backend_(std::move(backend)), emit_(std::move(emit)) {}
    void impact(ImpactStyle style);
    void continuous(float intensity, float sharpness, float duration);
    void stop();
    HapticsBackend& backend() { return *backend_; }

private:
    std::shared_ptr<HapticsBackend> backend_;
    Emit emit_;
};

}  // namespace fb
