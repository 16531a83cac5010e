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
    for (unsigned i = 0; i < rules.size(); ++i)
        if (rules[i].apply(p)) fired |= 1u << i;
    return fired;
}

void PickAndDrag::start() { isMouseDrag = false; }

bool PickAndDrag::followPointer() {
    const Input& in = input();
    const Vec3 pointer = in.mousePosition();
    if (in.getMouseButtonDown(0)) {
        // The object whose collider the ray meets, not the body it may belong to:
        // a key or a knife is dragged by the part that was touched.
        const auto hit = Physics::pick(scene(), Vec2(pointer), Physics::kNoLimit);
        target = hit ? hit->object : nullptr;
        // Names, not identities: every member on an object of the picked one's
        // name takes up the drag of the picked object.
        if (target && target->name() == object().name()) {
            if (Camera* camera = mainCamera()) {
                isMouseDrag = true;
                const Vec3 at = target->transform().position();
                screenPosition = camera->worldToScreenPoint(at);
                offset = at - camera->screenToWorldPoint(Vec3(pointer.x, pointer.y, screenPosition.z));
            }
        }
    }
    if (in.getMouseButtonUp(0)) isMouseDrag = false;
    if (!isMouseDrag) return false;

    // An object destroyed under the finger holds the drag, doing nothing, until the release.
    Object* picked = target.get();
    Camera* camera = mainCamera();
    if (!picked || !camera) return false;
    picked->transform().setPosition(camera->screenToWorldPoint(Vec3(pointer.x, pointer.y, screenPosition.z)) + offset);
    return true;
}

void PickAndDrag::update() {
    if (!followPointer()) return;
    if (guide_.name && object().name() != guide_.name) return;
    Vec3 p = transform().localPosition();
    const unsigned fired = guide_.apply(p);
    if (fired) transform().setLocalPosition(p);
    if ((fired & 4u) && guide_.raisedByLastRule) *guide_.raisedByLastRule = true;
}

}  // namespace game
