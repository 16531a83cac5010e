#pragma once
// A trigger volume that destroys whatever enters it, whatever its name or tag:
// the scenes put one under every place where clones fall, so nothing piles up.
// delObj, destroyObj and destroySoap are this one volume under the names the
// scenes know it by.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class DestroyingVolume : public fb::Behaviour {
public:
    // The object of the collider that entered (a part of a body goes alone, not the whole body).
    void onTriggerEnter(fb::Collider& other) override;
};

}  // namespace game
