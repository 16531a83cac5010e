#pragma once
// Engine-wide modules (audio, UI input, the renderer …) join the frame loop
// through these hooks without the loop knowing them by name. Each module
// registers a factory; every Engine makes one of each.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/macros.hpp"

namespace fb {

class Engine;
class Scene;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Slot 1, right after the input snapshot (the UI turns pointer input into button presses).
    virtual void afterInput() {}
    // Slot 7, after the tweens and the scene systems' animate step.
    virtual void lateFrame(float /*dt*/) {}
    // Slot 9: draw the frame (only the renderer does anything here).
    virtual void render() {}
    // A scene has been built and activated / is about to be unloaded.
    virtual void sceneActivated(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
    // The run is over (the headless run's last frame has been drawn).
    virtual void finish() {}
};

struct ModuleFactory {
    int order;  // lower runs first in every hook
    std::function<std::unique_ptr<EngineModule>(Engine&)> make;
};

std::vector<ModuleFactory>& moduleFactories();

struct ModuleRegistrar {
    ModuleRegistrar(int order, std::function<std::unique_ptr<EngineModule>(Engine&)> make) {
        moduleFactories().push_back({order, std::move(make)});
    }
};

}  // namespace fb

// In a module's .cpp: FB_ENGINE_MODULE(AudioSystem, 50) — the class needs a constructor taking Engine&.
// A factory that returns null (through FB_ENGINE_MODULE_IF) leaves the module out of that engine.
#define FB_ENGINE_MODULE(C, ORDER)                                                      \
    static const ::fb::ModuleRegistrar FB_CONCAT(fbModule_, __COUNTER__){                  \
        ORDER, [](::fb::Engine& e) { return std::unique_ptr<::fb::EngineModule>(new C(e)); }}

#define FB_ENGINE_MODULE_FACTORY(ORDER, FACTORY) \
    static const ::fb::ModuleRegistrar FB_CONCAT(fbModule_, __COUNTER__){ORDER, FACTORY}
