#pragma once
// A component is a piece of an object: a collider, a sound, a renderer, a UI
// element, a behaviour. Components are owned by their object; other code keeps
// Ref<> handles to them.
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace fb {

class Object;
class Transform;
class Scene;
class Engine;
struct ClassInfo;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // The field table of the component's class (name, fields, methods).
    virtual const ClassInfo& classInfo() const = 0;
    std::string_view typeName() const;

    // Adds what the component holds to its object's entry of the state dump.
    virtual void dump(nlohmann::json& objectEntry) const;

    std::weak_ptr<const void> lifeToken() const { return weak_from_this(); }

    // Called by the scene; components override the on* hooks below.
    void attachTo(Object& o) { object_ = &o; }
    void notifyAttached() { onAttach(); }
    // Runs the disable side (live false) and then onDetach; the component is gone after this.
    void notifyDetached();
    bool detached() const { return detached_; }
    // Asked to be removed; it goes at the end of the frame and gets no more hooks until then.
    bool removalPending() const { return removalPending_; }
    void markRemovalPending() { removalPending_ = true; }
    // Neither removed nor on its way out: hooks may be called.
    bool hookable() const { return !detached_ && !removalPending_; }
    void notifyLiveChanged();
    void notifyLoaded() { onLoaded(); }

protected:
    // The component has joined an object that lives in a scene. Fields loaded
    // from a scene file are already set.
    virtual void onAttach() {}
    // The component is about to be destroyed (object destroyed, component
    // removed, or scene unloaded).
    virtual void onDetach() {}
    // isActiveAndEnabled() has changed.
    virtual void onLiveChanged(bool /*live*/) {}
    // Fields were filled from a scene file or a clone; derive what depends on them.
    // May throw LoadError for values that make no sense.
    virtual void onLoaded() {}

private:
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // last isActiveAndEnabled() reported
    bool detached_ = false;
    bool removalPending_ = false;
};

}  // namespace fb
