#pragma once
// The base of every game behaviour: the hooks the engine calls, and short
// ways to reach the engine's services from a behaviour's code. Including
// this gives a behaviour FB_BEHAVIOUR and FB_DESCRIBE (engine/fields/).
#include <string>
#include <string_view>

#include "engine/behaviour/routine.hpp"
#include "engine/core/math.hpp"
#include "engine/fields/class_info.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/hooked_component.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class Collider;
struct Collision;
class Input;
class PrefsStore;
class Haptics;
class Adverts;
class Links;
class Random;
class SceneLoader;
class TweenManager;
class Camera;
struct Prefab;

class Behaviour : public HookedComponent {
public:
    ~Behaviour() override;

    // ---- hooks -------------------------------------------------------------
    // start() and update() come from HookedComponent.
    virtual void onEnable() {}
    // Also runs when the object is destroyed or the scene unloads.
    virtual void onDisable() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    // Immediate-mode overlay drawing, once a frame after the scene is drawn.
    virtual void onGUI() {}

    // ---- routines and delayed calls ----------------------------------------
    void startRoutine(Routine r);
    // By method name (the method must be described as a routine); false when there is none.
    bool startRoutine(std::string_view method, const Arg& arg = {});
    void stopAllRoutines();
    void invoke(std::string_view method, float delaySeconds);
    void invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;
    // Calls a described method of this behaviour by name (as a button or an animation event does).
    void callMethod(std::string_view method, const Arg& arg = {});

    // ---- the engine, briefly -----------------------------------------------
    Input& input() const;
    PrefsStore& prefs() const;
    Haptics& haptics() const;
    Adverts& adverts() const;
    Links& links() const;
    Random& random() const;
    SceneLoader& sceneLoader() const;
    TweenManager& tweens() const;
    Camera* mainCamera() const;
    // Game time at the start of this frame, and this frame's duration.
    double time() const;
    float deltaTime() const;
    // A debug log line: to the event log (as a "log" event) and to stderr.
    void log(const std::string& text) const;

    Object* find(const std::string& name) const;
    Object* findWithTag(const std::string& tag) const;
    void destroy(Object* o, float delaySeconds = 0) const;
    // Clones a live object (deep, references inside it remapped).
    Object* instantiate(const Object& original, Object* parent = nullptr) const;
    Object* instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr) const;
    // Clones a template loaded by name (see SceneLoader::loadTemplate).
    Object* instantiate(const Prefab& prefab, Object* parent = nullptr) const;
    Object* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                        Object* parent = nullptr) const;

protected:
    void onLiveChanged(bool live) override;
    void onAttach() override;
    void onDetach() override;
};

}  // namespace fb
