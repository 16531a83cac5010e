#pragma once
// A loaded scene: the object tree, the behaviours in scene order, the systems
// that simulate its components (physics worlds, animators, particles …), and
// the end-of-frame destruction queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/object.hpp"

namespace fb {

class HookedComponent;
class Camera;
class Engine;

// A per-scene simulation that the frame loop drives: the physics worlds step
// in the physics slot, animators and particles advance after the tweens.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // One fixed physics step of dt seconds, contact hooks included.
    virtual void fixedStep(float /*dt*/) {}
    // Animators, animation events, particles: once per frame after the tweens.
    virtual void animate(float /*dt*/) {}
    // Last thing before the scene goes away.
    virtual void shutdown() {}
};

// Finds an object by a path of names joined by '/' under the given roots: the
// first name is a root's name, or else a name that is unique in the whole
// forest. Null when nothing or more than one object matches (*ambiguous tells which).
Object* findByPath(const std::vector<Object*>& roots, const std::string& path, bool* ambiguous = nullptr);

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // Objects. A new object is a root unless a parent is given. Objects made
    // while the scene runs join it at once, unless `join` is false: then their
    // components wait for joinSubtree() (the loader fills them in first).
    Object* create(std::string name, Object* parent = nullptr, bool join = true);
    // Lets a built subtree join the running scene: attach hooks, then enable hooks.
    void joinSubtree(Object& root);
    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }
    // Every object, depth first in scene order (roots in order, children in order).
    void forEach(const std::function<void(Object&)>& fn) const;

    // Lookups see active objects only and return null when nothing matches.
    Object* find(const std::string& name) const;
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    // A path of names from the root joined by '/'; the first name may also be a
    // name that is unique in the scene. Inactive objects are included.
    // Returns null when nothing matches; sets *ambiguous when the path is not unique.
    Object* findPath(const std::string& path, bool* ambiguous = nullptr) const;

    // Destruction happens at the end of the frame (the object still counts as a
    // child until then); with a delay, at the end of the first frame at which the
    // delay has passed.
    void destroy(Object* o, float delaySeconds = 0);
    void destroyComponent(Component* c);

    Camera* mainCamera() const;

    // The per-scene system of type T, created on first use.
    template <class T>
    T& system() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        systemOrder_.push_back(s.get());
        systems_.emplace(std::type_index(typeid(T)), std::move(s));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    const std::vector<SceneSystem*>& systems() const { return systemOrder_; }

    // Frame loop entry points (called by the engine).
    void activate();            // after building: attach components, enable hooks
    void runStarts();           // slot 3
    void runFrameHooks();       // slot 4
    void endOfFrame();          // slot 8: deferred and due destructions
    void unload();              // disable hooks, detach everything
    bool loaded() const { return activated_ && !unloaded_; }

    // Bookkeeping used by objects, components and behaviours.
    void registerBehaviour(HookedComponent* b);
    void unregisterBehaviour(HookedComponent* b);
    void queueStart(HookedComponent* b);
    void registerCamera(Camera* c);
    void unregisterCamera(Camera* c);
    std::uint64_t nextObjectId() { return ++lastId_; }
    bool activated() const { return activated_; }

    // Scene-wide settings from the scene file ("backdrop", "gravity" …), read by the modules that own them.
    nlohmann::json& settings() { return settings_; }
    const nlohmann::json& settings() const { return settings_; }

private:
    friend class Transform;
    void destroyNow(Object* o);
    void detachSubtree(Object& o);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::shared_ptr<Object>> roots_;
    std::vector<HookedComponent*> behaviours_;
    std::vector<Ref<HookedComponent>> startQueue_;  // weak: a queued behaviour may be destroyed first
    std::vector<Camera*> cameras_;
    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy {
        Ref<Object> object;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::unordered_map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
    std::uint64_t lastId_ = 0;
    bool activated_ = false;
    bool unloaded_ = false;
    bool unloading_ = false;  // the lists are cleared wholesale; no per-item upkeep
    bool compactBehaviours_ = false;
    nlohmann::json settings_ = nlohmann::json::object();
};

}  // namespace fb
