#pragma once
// A ball on a lower rail: local x from -2.18 to 2.2, always put back to y -2.02, z -0.65 (the y and z
// the two end stops write are overwritten by the last rule in the same frame), whatever it is called.
#include "mechanics/PickAndDrag.hpp"

namespace game {
FB_DRAG_MEMBER(drag_ball2);
}  // namespace game
