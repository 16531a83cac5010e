/*
 * Keeps the placement and activity of the object tree consistent. Setters store local values and
 * mark the subtree dirty; a world matrix is rebuilt on the next read, after any dirty parents. A
 * child is owned by its parent's children_ list and a root by the scene's, while parent_ is a
 * plain back pointer, so reparenting must change both. Activity is cached per object and pushed
 * down the tree, telling attached components on the way.
 */
#include "engine/scene/object.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/scene/scene.hpp"

namespace fb {

// ---- Transform ---------------------------------------------------------------

void Transform::markDirty() {
    // Invariant: a dirty transform has only dirty descendants, so an already
    // dirty subtree needs no walk.
    if (dirty_) return;
    dirty_ = true;
    for (auto& c : children_) c->transform_.markDirty();
}

void Transform::touched() {
    // changed_ is set on this transform alone; descendants that move along with it are only marked
    // dirty.
    changed_ = true;
    ++changeCount_;
    markDirty();
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touched();
}

void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touched();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touched();
}

void Transform::copyLocalPlacement(const Transform& from) {
    localPosition_ = from.localPosition_;
    localRotation_ = from.localRotation_;
    localScale_ = from.localScale_;
    touched();
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        // The parent is brought up to date first, so a clean transform has clean ancestors, which
        // is what lets markDirty stop early.
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }

void Transform::setPosition(const Vec3& p) {
    // A parent at (10,0,0) without rotation or scale turns world (12,0,0) into local (2,0,0).
    if (parent_)
        setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(p, 1)));
    else
        setLocalPosition(p);
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const Quat& q) {
    if (parent_)
        setLocalRotation(glm::inverse(parent_->rotation()) * q);
    else
        setLocalRotation(q);
}

Vec3 Transform::lossyScale() const {
    // Scales multiply per axis and rotation is ignored, so a rotated child under an unevenly
    // scaled parent gets an approximation.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Transform& Transform::child(std::size_t i) const {
    if (i >= children_.size()) throw std::out_of_range("child index " + std::to_string(i) + " of " + owner_.name());
    return children_[i]->transform_;
}

std::size_t Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_.scene().roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner_) return i;
    return 0;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // isChildOf counts the transform itself, so parenting to itself throws too.
    if (newParent && newParent->isChildOf(*this))
        throw std::logic_error("cannot parent " + owner_.name() + " under its own descendant");
    // Read before relinking, since these values are derived through the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    Scene& scene = owner_.scene();
    // The list holds an owning pointer; without this copy the erase could free the object while it
    // is being moved.
    std::shared_ptr<Object> self = owner_.shared_from_this();
    auto& from = parent_ ? parent_->children_ : scene.roots_;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    parent_ = newParent;
    (newParent ? newParent->children_ : scene.roots_).push_back(self);

    dirty_ = false;  // force the subtree walk
    markDirty();
    if (keepWorld) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0
        // instead of dividing.
        setLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0));
    } else {
        touched();
    }
    owner_.refreshActiveInHierarchy(parent_ ? parent_->owner_.activeInHierarchy() : true);
}

// ---- Object ------------------------------------------------------------------

Object::Object(Scene& scene, std::string name)
    : scene_(&scene), id_(scene.nextObjectId()), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

std::string Object::path() const {
    std::string p = name_;
    for (Transform* t = transform_.parent(); t; t = t->parent()) p = t->object().name() + "/" + p;
    return p;
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_.parent();
    // A root is treated as having an active parent.
    refreshActiveInHierarchy(p ? p->object().activeInHierarchy() : true);
}

void Object::refreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now != activeInHierarchy_) {
        // Stored before the notifications, because isActiveAndEnabled reads it.
        activeInHierarchy_ = now;
        // Components hear of the change before the children do, the same order
        // in which enable hooks run at scene start.
        if (attached_)
            for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->notifyLiveChanged();
    }
    for (std::size_t i = 0; i < transform_.children_.size(); ++i)
        transform_.children_[i]->refreshActiveInHierarchy(now);
}

Component* Object::addComponent(std::shared_ptr<Component> c, bool attachNow) {
    // Hooks reach the scene through object_, so it is set first. On an object not yet attached,
    // the hooks wait for Scene::activate or joinSubtree.
    c->attachTo(*this);
    components_.push_back(c);
    if (attachNow && attached_) {
        c->notifyAttached();
        c->notifyLiveChanged();
    }
    return c.get();
}

void Object::removeComponent(Component* c) { scene_->destroyComponent(c); }

}  // namespace fb
