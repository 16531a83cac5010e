#include "toys/balls/PinFall.hpp"

#include "engine/physics/collision.hpp"
#include "toys/balls/GameManager.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(PinFall) { d.field("manager", &PinFall::manager).state("pin", &PinFall::pin); }

void PinFall::onLoaded() { kit::requireObject(manager, "manager"); }

void PinFall::start() { pin.reset(&object()); }

bool PinFall::fallen(const Quat& q) { return q.x >= -0.1f || q.z < -0.1f || q.y < -0.3f; }

void PinFall::update() {
    // Destroyed at once: the pin goes at the end of this frame, and this
    // behaviour with it, so it scores its fall once.
    if (!pin || pin->destroyPending()) return;
    if (fallen(pin->transform().rotation())) {
        destroy(pin);
        manager->Score();
    }
}

void PinFall::onCollisionEnter(const Collision& c) {
    if (c.object && c.object->compareTag("Ground")) manager->Score();
}

}  // namespace game
