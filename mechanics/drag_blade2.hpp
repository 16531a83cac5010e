#pragma once
// The pipe-slicing knife: it slides along local z from 10.8 to 14.29508 on the line x 0, y 3.791172.
#include "mechanics/PickAndDrag.hpp"

namespace game {
FB_DRAG_MEMBER(drag_blade2);
}  // namespace game
