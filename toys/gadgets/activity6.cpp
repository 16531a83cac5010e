#include "toys/gadgets/activity6.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(activity6) {
    d.field("hammer", &activity6::hammer);
    d.state("worldPosition", &activity6::worldPosition);
}

void activity6::onLoaded() { kit::requireObject(hammer, "hammer"); }

void activity6::update() {
    if (!input().getMouseButtonDown(0)) return;
    const Vec3 m = input().mousePosition();
    if (auto hit = Physics::pick(scene(), {m.x, m.y}, 1000)) {
        worldPosition = hit->point;
        // The hammer lives at the scene's root, so the tapped point serves as
        // its local position; half a unit lower brings its head into the target.
        hammer->transform().setLocalPosition({worldPosition.x, worldPosition.y - 0.5f, worldPosition.z});
    }
}

}  // namespace game
