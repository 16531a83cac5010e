#pragma once
// The pipe machine's blade: it slides up and down (local y from -5.02 to 4.8 on the line x 0, z 0).
#include "mechanics/PickAndDrag.hpp"

namespace game {
FB_DRAG_MEMBER(drag_blade);
}  // namespace game
