#pragma once
// Scene objects and their transforms.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class Object;

// Local placement relative to the parent, world placement derived on demand.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    Object& object() const { return owner_; }

    // Local placement.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);
    // Takes another transform's local placement exactly as it stands (a copy of a built object).
    void copyLocalPlacement(const Transform& from);

    // World placement.
    Vec3 position() const;
    void setPosition(const Vec3& p);
    Quat rotation() const;
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    Vec3 lossyScale() const;

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
    Vec3 inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
    Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

    // The object's own axes in world space (forward is -Z, the way a camera looks).
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 forward() const { return rotation() * Vec3(0, 0, -1); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorld the world placement stays as it was.
    void setParent(Transform* newParent, bool keepWorld = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t i) const;
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    std::size_t siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;

    // Set on every assignment of position, rotation or scale; cleared by whoever reads it.
    bool hasChanged() const { return changed_; }
    void setHasChanged(bool v) { changed_ = v; }

    // Grows on every assignment to any transform. Systems that mirror
    // transforms (the physics worlds) compare it to skip a scan when nothing moved.
    static std::uint64_t changeCount() { return changeCount_; }

private:
    friend class Object;
    friend class Scene;
    void markDirty();
    void touched();

    Object& owner_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    mutable Mat4 world_{1};
    mutable bool dirty_ = true;
    bool changed_ = false;
    static inline std::uint64_t changeCount_ = 0;
};

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Scene& scene() const { return *scene_; }
    std::uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Path from the scene root, names joined by '/'.
    std::string path() const;

    // Components.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // First component of type T on this object or any descendant (depth first).
    template <class T>
    T* getInChildren() const {
        if (auto* t = get<T>()) return t;
        for (auto& c : transform_.children())
            if (auto* t = c->getInChildren<T>()) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    // Adds a component made elsewhere (by the loader or a clone).
    Component* addComponent(std::shared_ptr<Component> c, bool attachNow = true);
    // Removes and destroys a component at the end of the frame.
    void removeComponent(Component* c);

    // True once the object has been asked to be destroyed (it goes at the end of the frame).
    bool destroyPending() const { return destroyPending_; }
    // True once the object's components have joined the scene (after loading, or at once for run-time objects).
    bool attached() const { return attached_; }

    std::weak_ptr<const void> lifeToken() const { return weak_from_this(); }

private:
    friend class Scene;
    friend class Transform;
    void refreshActiveInHierarchy(bool parentActive);

    Scene* scene_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool attached_ = false;  // components have been told they live in the scene
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace fb
