#pragma once
// A trigger volume that destroys whatever enters it, whatever its name or tag:
// the scenes put one under every place where clones fall, so nothing piles up.
// The scenes know the one volume by three names; each is declared here in one
// line and registered in DestroyingVolume.cpp in another.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class DestroyingVolume : public fb::Behaviour {
public:
    // The object of the collider that entered (a part of a body goes alone, not the whole body).
    void onTriggerEnter(fb::Collider& other) override;
};

// One name of the destroying volume: nothing but the name differs.
#define GAME_DESTROYING_VOLUME(Name)          \
    class Name : public DestroyingVolume {    \
        FB_BEHAVIOUR(Name)                    \
    };

GAME_DESTROYING_VOLUME(delObj)
GAME_DESTROYING_VOLUME(destroyObj)
GAME_DESTROYING_VOLUME(destroySoap)

#undef GAME_DESTROYING_VOLUME

}  // namespace game
