#pragma once
// A destroying volume (see DestroyingVolume).
#include "mechanics/DestroyingVolume.hpp"

namespace game {

class destroyObj : public DestroyingVolume {
    FB_BEHAVIOUR(destroyObj)
};

}  // namespace game
