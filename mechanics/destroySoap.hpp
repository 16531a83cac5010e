#pragma once
// A destroying volume (see DestroyingVolume).
#include "mechanics/DestroyingVolume.hpp"

namespace game {

class destroySoap : public DestroyingVolume {
    FB_BEHAVIOUR(destroySoap)
};

}  // namespace game
