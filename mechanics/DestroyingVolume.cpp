/*
 * Destroys the object of a collider that enters, and registers the volume's three names.
 */
#include "mechanics/DestroyingVolume.hpp"

#include "engine/physics/collider.hpp"

namespace game {

void DestroyingVolume::onTriggerEnter(fb::Collider& other) { destroy(&other.object()); }

FB_DESCRIBE(delObj) {}
FB_DESCRIBE(destroyObj) {}
FB_DESCRIBE(destroySoap) {}

}  // namespace game
