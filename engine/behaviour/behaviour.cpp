/*
 * Connects a behaviour to the scene it lives in and to the engine's services. Attaching registers
 * it with the scene, going live runs onEnable() and queues its start, and detaching drops its
 * scheduled work before unregistering it. Routines and delayed calls are handed to the engine's
 * Scheduler, which later comes back through callMethod(). Much of the rest forwards to the engine
 * or scene, and the instantiate() overloads go through a SceneBuilder made for the call.
 */
#include "engine/behaviour/behaviour.hpp"

#include <stdexcept>

#include "engine/app/engine.hpp"
#include "engine/behaviour/scheduler.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"

namespace fb {

// For callers that hold just a Component. If it is no Behaviour this throws, and `r` destroys the
// routine, whose body has not begun to run.
void startRoutineOn(Component& c, Routine r) {
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b) throw std::logic_error("routines belong to behaviours");
    b->startRoutine(std::move(r));
}

Behaviour::~Behaviour() = default;

void Behaviour::onAttach() { scene().registerBehaviour(this); }

// The scheduler keeps raw pointers to its owners, so pending routines and calls must be dropped
// here, or a later run() would use a behaviour that is gone.
void Behaviour::onDetach() {
    engine().scheduler().forget(*this);
    scene().unregisterBehaviour(this);
}

// onEnable() runs before the start is queued. Once started, a behaviour that is switched off and
// on again gets onEnable() but no second start.
void Behaviour::onLiveChanged(bool live) {
    if (live) {
        onEnable();
        if (!started()) scene().queueStart(this);
    } else {
        onDisable();
    }
}

// Ownership of the coroutine passes to the scheduler, which runs it to its first wait before this
// returns.
void Behaviour::startRoutine(Routine r) { engine().scheduler().start(*this, std::move(r)); }

// False covers both an unknown name and a method not marked as a routine; neither is invoked.
// callMethod() throws for an unknown name instead.
bool Behaviour::startRoutine(std::string_view method, const Arg& arg) {
    const MethodInfo* m = classInfo().method(method);
    if (!m || !m->routine) return false;
    m->invoke(*this, arg);
    return true;
}

// May be called from inside one of this behaviour's own routines: that one runs on to its next
// wait and is then ended.
void Behaviour::stopAllRoutines() { engine().scheduler().stopRoutines(*this); }

namespace {
// Checks the name when the call is scheduled, so a misspelling throws at the line that made it and
// not some frames later out of Scheduler::run().
void requireMethod(const Behaviour& b, std::string_view method) {
    if (!b.classInfo().method(method))
        throw std::invalid_argument(std::string(b.classInfo().name) + " has no method \"" + std::string(method) + "\"");
}
}  // namespace

// The -1 tells the scheduler to call once; any negative repeat does.
void Behaviour::invoke(std::string_view method, float delaySeconds) {
    requireMethod(*this, method);
    engine().scheduler().invoke(*this, std::string(method), delaySeconds, -1);
}

// A repeat of 0 does not mean once: the call comes again, at most one time a frame. The name is
// looked up anew at each call.
void Behaviour::invokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    requireMethod(*this, method);
    engine().scheduler().invoke(*this, std::string(method), delaySeconds, repeatSeconds);
}

void Behaviour::cancelInvoke() { engine().scheduler().cancelCalls(*this); }
void Behaviour::cancelInvoke(std::string_view method) { engine().scheduler().cancelCalls(*this, method); }
bool Behaviour::isInvoking(std::string_view method) const { return engine().scheduler().isInvoking(*this, method); }

// Also the way Scheduler::run() makes its due calls, with a default Arg.
void Behaviour::callMethod(std::string_view method, const Arg& arg) {
    const MethodInfo* m = classInfo().method(method);
    if (!m) throw std::invalid_argument(std::string(classInfo().name) + " has no method \"" + std::string(method) + "\"");
    m->invoke(*this, arg);
}

Input& Behaviour::input() const { return engine().input(); }
PrefsStore& Behaviour::prefs() const { return engine().prefs(); }
Haptics& Behaviour::haptics() const { return engine().haptics(); }
Adverts& Behaviour::adverts() const { return engine().adverts(); }
Links& Behaviour::links() const { return engine().links(); }
Random& Behaviour::random() const { return engine().random(); }
SceneLoader& Behaviour::sceneLoader() const { return engine().loader(); }
TweenManager& Behaviour::tweens() const { return engine().tweens(); }
Camera* Behaviour::mainCamera() const { return scene().mainCamera(); }
double Behaviour::time() const { return engine().time(); }
float Behaviour::deltaTime() const { return engine().deltaTime(); }
void Behaviour::log(const std::string& text) const { engine().log(text); }

Object* Behaviour::find(const std::string& name) const { return scene().find(name); }
Object* Behaviour::findWithTag(const std::string& tag) const { return scene().findWithTag(tag); }
void Behaviour::destroy(Object* o, float delaySeconds) const { scene().destroy(o, delaySeconds); }

namespace {
// The lambda lets the builder resolve template names through the engine's loader. It holds the
// engine by reference, so a builder must not outlive it; the callers here use it within one
// expression.
SceneBuilder builderFor(Engine& e) {
    return SceneBuilder(e, [&e](const std::string& name) { return e.loader().requireTemplate(name); });
}
}  // namespace

// The empty optionals mark position and rotation as not given, which differs from passing a zero
// position and an identity rotation.
Object* Behaviour::instantiate(const Object& original, Object* parent) const {
    return builderFor(engine()).clone(scene(), original, Placement{std::nullopt, std::nullopt, parent});
}

Object* Behaviour::instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                               Object* parent) const {
    return builderFor(engine()).clone(scene(), original, Placement{position, rotation, parent});
}

// Same placement rules as for live objects, but a prefab goes through the builder's instantiate(),
// not clone().
Object* Behaviour::instantiate(const Prefab& prefab, Object* parent) const {
    return builderFor(engine()).instantiate(scene(), prefab, Placement{std::nullopt, std::nullopt, parent});
}

Object* Behaviour::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                               Object* parent) const {
    return builderFor(engine()).instantiate(scene(), prefab, Placement{position, rotation, parent});
}

}  // namespace fb
