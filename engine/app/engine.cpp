/*
 * Runs the game one frame at a time and owns what a frame touches: services, input, scheduler,
 * tweens, the scene loader, modules and the current scene. The constructor fills in missing
 * services, wires their events into the event log and builds the registered modules. frame then
 * drives everything in a fixed order, from input through physics, hooks and animation to
 * rendering. setScene swaps scenes by unloading the old one completely before the new one is
 * activated, and modules are told of both.
 */
#include "engine/app/engine.hpp"

#include <algorithm>
#include <cstdlib>

#include "engine/behaviour/scheduler.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"

namespace fb {

// A function-local static is built on first use, so factories can be registered during static
// initialisation in any order.
std::vector<ModuleFactory>& moduleFactories() {
    static std::vector<ModuleFactory> f;
    return f;
}

namespace {
// The environment variable wins over the source directory fixed at build time.
std::string defaultScenesDir() {
    if (const char* env = std::getenv("FIDGET_SCENES")) return env;
    return std::string(FIDGET_SOURCE_DIR) + "/scenes";
}
}  // namespace

Engine::Engine(EngineOptions options, Services services)
    : options_(std::move(options)), services_(std::move(services)), random_(options_.seed) {
    if (!services_.prefs) services_.prefs = std::make_shared<PrefsStore>();
    if (!services_.haptics) services_.haptics = std::make_shared<RecordingHaptics>();
    if (!services_.adverts) services_.adverts = std::make_shared<RecordingAdverts>();
    if (!services_.links) services_.links = std::make_shared<RecordingLinks>();
    if (options_.scenesDir.empty()) options_.scenesDir = defaultScenesDir();

    events_.setKeepInMemory(options_.keepEvents);
    events_.setEchoLogLines(options_.echoLog);
    input_.setScreenSize(options_.width, options_.height);

    auto emit = [this](const char* kind, nlohmann::json fields) { events_.emit(kind, std::move(fields)); };
    haptics_ = std::make_unique<Haptics>(services_.haptics, emit);
    adverts_ = std::make_unique<Adverts>(services_.adverts, emit);
    links_ = std::make_unique<Links>(services_.links, emit, [this](const std::string& s) { log(s); });
    // The store is shared and may outlive the engine, so the destructor clears this handler, which
    // captures this.
    services_.prefs->onSet = [this](const std::string& key, const nlohmann::json& value) {
        events_.emit("prefs.set", {{"key", key}, {"value", value}});
    };

    scheduler_ = std::make_unique<Scheduler>();
    tweens_ = std::make_unique<TweenManager>(random_);
    loader_ = std::make_unique<SceneLoader>(*this, options_.scenesDir);

    // A copy, so sorting leaves the registry alone. Factories of equal order keep their
    // registration order.
    auto factories = moduleFactories();
    std::stable_sort(factories.begin(), factories.end(),
                     [](const ModuleFactory& a, const ModuleFactory& b) { return a.order < b.order; });
    // Modules come last because each factory receives the engine and may use anything set up
    // above.
    for (auto& f : factories) addModule(f.make(*this), f.order);
}

Engine::~Engine() {
    unloadScene();
    // Modules may hold scene-independent resources (devices, GL); they go
    // before the services they use.
    moduleOrder_.clear();
    modules_.clear();
    if (services_.prefs) services_.prefs->onSet = nullptr;
}

// A null module is ignored. One added while a scene is active is told of it at once, since it
// missed setScene's call.
void Engine::addModule(std::unique_ptr<EngineModule> m, int order) {
    if (!m) return;
    EngineModule* raw = m.get();
    modules_.push_back(std::move(m));
    moduleOrder_.push_back({order, raw});
    std::stable_sort(moduleOrder_.begin(), moduleOrder_.end(),
                     [](const OrderedModule& a, const OrderedModule& b) { return a.order < b.order; });
    if (scene_) raw->sceneActivated(*scene_);
}

// Modules hear of the unloading while the scene is still whole; it is destroyed only after its
// tweens are killed.
void Engine::unloadScene() {
    if (!scene_) return;
    for (auto& m : moduleOrder_) m.module->sceneUnloading(*scene_);
    // Routines, calls and tweens of the old scene end with it.
    scene_->unload();
    tweens_->killAll();
    scene_.reset();
}

// Passing null just unloads. Modules are called after activate, so they see an active scene.
void Engine::setScene(std::unique_ptr<Scene> scene) {
    unloadScene();
    scene_ = std::move(scene);
    if (!scene_) return;
    physicsDebt_ = 0;
    scene_->activate();
    events_.emit("scene.loaded", {{"name", scene_->name()}, {"index", scene_->buildIndex()}});
    for (auto& m : moduleOrder_) m.module->sceneActivated(*scene_);
}

void Engine::finish() {
    // Modules finish first and the event log is flushed last, so events emitted by the earlier
    // steps are flushed too.
    for (auto& m : moduleOrder_) m.module->finish();
    services_.prefs->flush();
    events_.flush();
}

// Time is saved up until it fills a step. With a step of 0.02 s, frames of 1/60 s give no step at
// first, then one per frame, five in six frames. The cap keeps one long frame from causing a long
// run of steps.
void Engine::runFixedSteps(float dt) {
    physicsDebt_ = std::min(physicsDebt_ + dt, kMaxCatchUp);
    // A small tolerance so that 0.02 s of debt made of rounded frame times still steps.
    while (physicsDebt_ + 1e-6f >= kFixedStep) {
        physicsDebt_ -= kFixedStep;
        // Checked on each step, as a step's hooks may have left no scene.
        if (!scene_) return;
        // By index: a contact hook may create a scene system (the first 2D body, say).
        const auto& systems = scene_->systems();
        for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->fixedStep(kFixedStep);
    }
    // The tolerance can leave the debt just under zero, which must not carry over.
    if (physicsDebt_ < 0) physicsDebt_ = 0;
}

// The first call keeps frame number and time at their starting values, though dt still reaches
// physics, tweens and animation.
void Engine::frame(float dt) {
    if (!firstFrame_) {
        ++frame_;
        time_ += dt;
    }
    firstFrame_ = false;
    deltaTime_ = dt;
    events_.setClock(frame_, time_);
    scheduler_->setClock(time_, frame_);

    // 1. input
    if (frameStartHook_) frameStartHook_();
    input_.snapshot();
    adverts_->update(time_);
    for (auto& m : moduleOrder_) m.module->afterInput();
    // 2. physics
    runFixedSteps(dt);
    if (scene_) {
        // 3. start hooks, 4. frame hooks
        scene_->runStarts();
        scene_->runFrameHooks();
    }
    // 5. routines and delayed calls, 6. tweens
    scheduler_->run();
    tweens_->update(dt);
    // 7. animation, particles, audio
    if (scene_) {
        const auto& systems = scene_->systems();
        for (std::size_t i = 0; i < systems.size(); ++i) systems[i]->animate(dt);
    }
    for (auto& m : moduleOrder_) m.module->lateFrame(dt);
    // 8. end of frame
    if (scene_) scene_->endOfFrame();
    // Comes after the scene's last hook of the frame and before render.
    loader_->processPending();
    services_.prefs->endFrame();  // the frame's preference sets leave for the disk together
    // 9. render
    for (auto& m : moduleOrder_) m.module->render();
}

}  // namespace fb
