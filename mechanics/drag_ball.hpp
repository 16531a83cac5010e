#pragma once
// A ball on a rail: it slides along local x from -0.78 to 0.67 at y 1, z -7.65, whatever it is called.
#include "mechanics/PickAndDrag.hpp"

namespace game {
FB_DRAG_MEMBER(drag_ball);
}  // namespace game
