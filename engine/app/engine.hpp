#pragma once
// The running game: services, input, the active scene, and the frame loop.
//
// Frame order, every frame:
//   1. input snapshot (then modules' afterInput: the UI turns presses into clicks)
//   2. fixed physics steps of 0.02 s (at most 0.333 s of catch-up), each with its contact hooks
//   3. start hooks of behaviours not yet started
//   4. frame hooks, in scene order
//   5. due routines and delayed/repeating calls
//   6. tweens
//   7. animators, animation events, particles (scene systems), then modules' lateFrame (audio)
//   8. end of frame: deferred destructions, then a pending scene load
//   9. render
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/app/engine_module.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/io/event_log.hpp"
#include "engine/services/services.hpp"

namespace fb {

class Scene;
class SceneLoader;
class Scheduler;
class TweenManager;

struct EngineOptions {
    std::string scenesDir;       // empty: the source tree's scenes/ (or FIDGET_SCENES)
    int width = 1080, height = 1920;
    std::uint64_t seed = 1;
    bool keepEvents = false;     // keep the event log in memory (tests)
    bool echoLog = true;         // debug log lines to stderr
    // What the run produces besides the simulation; modules look at these.
    bool window = false;         // a real window (otherwise headless)
    std::string screenshot;      // headless: PNG of the last frame
    std::string audioOut;        // headless: WAV of the whole run's mix
    bool touchEmulation = true;  // desktop: the mouse also acts as finger 0
};

class Engine {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxCatchUp = 0.333f;

    Engine(EngineOptions options, Services services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- services ----------------------------------------------------------
    Input& input() { return input_; }
    EventLog& events() { return events_; }
    Scheduler& scheduler() { return *scheduler_; }
    TweenManager& tweens() { return *tweens_; }
    SceneLoader& loader() { return *loader_; }
    Random& random() { return random_; }
    PrefsStore& prefs() { return *services_.prefs; }
    Haptics& haptics() { return *haptics_; }
    Adverts& adverts() { return *adverts_; }
    Links& links() { return *links_; }
    Services& services() { return services_; }
    const EngineOptions& options() const { return options_; }

    // The module of type T (audio, UI, renderer …), or null when none was made.
    template <class T>
    T* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }
    void addModule(std::unique_ptr<EngineModule> m, int order = 100);

    // ---- state -------------------------------------------------------------
    Scene* scene() const { return scene_.get(); }
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frame_; }
    void log(const std::string& text) { events_.logLine(text); }

    // ---- running -----------------------------------------------------------
    // Runs one frame of dt seconds.
    void frame(float dt);
    // Called at the start of every frame, before the input snapshot, with the
    // frame's number and time already set: traces and tests feed input here.
    void setFrameStartHook(std::function<void()> hook) { frameStartHook_ = std::move(hook); }
    // Replaces the active scene now (the loader does this at the end of a frame).
    void setScene(std::unique_ptr<Scene> scene);
    void unloadScene();
    // The run is over: modules write what they produce (screenshot, audio file).
    // Throws on failure.
    void finish();

private:
    void runFixedSteps(float dt);

    EngineOptions options_;
    Services services_;
    Input input_;
    EventLog events_;
    Random random_;
    std::unique_ptr<Haptics> haptics_;
    std::unique_ptr<Adverts> adverts_;
    std::unique_ptr<Links> links_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<Scene> scene_;
    struct OrderedModule {
        int order;
        EngineModule* module;
    };
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<OrderedModule> moduleOrder_;

    std::function<void()> frameStartHook_;
    double time_ = 0;
    float deltaTime_ = 0;
    float physicsDebt_ = 0;
    std::uint64_t frame_ = 0;
    bool firstFrame_ = true;
};

}  // namespace fb
