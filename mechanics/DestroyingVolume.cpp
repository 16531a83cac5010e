#include "mechanics/DestroyingVolume.hpp"

#include "engine/physics/collider.hpp"

namespace game {

void DestroyingVolume::onTriggerEnter(fb::Collider& other) { destroy(&other.object()); }

}  // namespace game
