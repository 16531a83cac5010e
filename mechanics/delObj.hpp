#pragma once
// A destroying volume (see DestroyingVolume).
#include "mechanics/DestroyingVolume.hpp"

namespace game {

class delObj : public DestroyingVolume {
    FB_BEHAVIOUR(delObj)
};

}  // namespace game
