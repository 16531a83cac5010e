#pragma once
// The soap knife: it slides up and down (local y from -2.1 to 2.39 on the line x 1.34, z 8.23).
#include "mechanics/PickAndDrag.hpp"

namespace game {
FB_DRAG_MEMBER(drag_knife);
}  // namespace game
