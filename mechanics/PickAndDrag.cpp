/*
 * Drags a picked object with the pointer and then corrects the behaviour's own object by its
 * guide. press() stores the target, its screen depth and the grip offset, which move() reads until
 * release() ends the drag.
 */
#include "mechanics/PickAndDrag.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/camera.hpp"

namespace game {

using namespace fb;

bool GuideRule::apply(Vec3& p) const {
    const float v = p[axis];
    bool fires = false;
    switch (test) {
        case Above: fires = v > bound; break;
        case Below: fires = v < bound; break;
        case Off: fires = v > bound || v < bound; break;
        case Always: fires = true; break;
    }
    if (!fires) return false;
    for (int i = 0; i < 3; ++i)
        if (set[i]) p[i] = *set[i];
    return true;
}

unsigned GuideRow::apply(Vec3& p) const {
    unsigned fired = 0;
    // Rules 1 and 3 firing give 5; applyGuide() tests bit 4 for the third.
    for (unsigned i = 0; i < rules.size(); ++i)
        if (rules[i].apply(p)) fired |= 1u << i;
    return fired;
}

void PickAndDrag::start() { isMouseDrag = false; }

Object* PickAndDrag::objectUnderPointer() const {
    const auto hit = Physics::pick(scene(), Vec2(input().mousePosition()), Physics::kNoLimit);
    return hit ? hit->object : nullptr;
}

bool PickAndDrag::press() {
    const Input& in = input();
    if (!in.getMouseButtonDown(0)) return false;
    target = objectUnderPointer();
    // Names, not identities: every member on an object of the picked one's
    // name takes up the drag of the picked object.
    if (target && target->name() == object().name()) {
        if (Camera* camera = mainCamera()) {
            const Vec3 pointer = in.mousePosition();
            isMouseDrag = true;
            const Vec3 at = target->transform().position();
            screenPosition = camera->worldToScreenPoint(at);
            // Taken at the object's own depth, so the first move() does not make it jump: an
            // object at x 5 gripped at 4.8 keeps an offset of 0.2.
            offset = at - camera->screenToWorldPoint(Vec3(pointer.x, pointer.y, screenPosition.z));
        }
    }
    return true;
}

bool PickAndDrag::release() {
    if (!input().getMouseButtonUp(0)) return false;
    isMouseDrag = false;
    return true;
}

bool PickAndDrag::move() {
    if (!isMouseDrag) return false;
    // An object destroyed under the finger holds the drag, doing nothing, until the release.
    Object* picked = target.get();
    Camera* camera = mainCamera();
    if (!picked || !camera) return false;
    const Vec3 pointer = input().mousePosition();
    picked->transform().setPosition(camera->screenToWorldPoint(Vec3(pointer.x, pointer.y, screenPosition.z)) + offset);
    return true;
}

void PickAndDrag::applyGuide() {
    if (!guide_) return;
    if (guide_->name && object().name() != guide_->name) return;
    // move() set the picked object's world position, while this corrects the behaviour's own local
    // one; they can be two objects sharing a name.
    Vec3 p = transform().localPosition();
    const unsigned fired = guide_->apply(p);
    if (fired) transform().setLocalPosition(p);
    if ((fired & 4u) && guide_->raisedByLastRule) *guide_->raisedByLastRule = true;
}

void PickAndDrag::update() {
    // Press and release come before the move, so a tap within one frame starts and ends its drag
    // without moving anything.
    press();
    release();
    if (move()) applyGuide();
}

}  // namespace game
