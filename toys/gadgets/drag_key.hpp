#pragma once
// The padlock's key: it slides along its slot (local z from -9.06 to -7.3 on the line x 0, y 8.93);
// pushing it past the inner end tells the lock the key is in.
#include "mechanics/PickAndDrag.hpp"

namespace game {
FB_DRAG_MEMBER(drag_key);
}  // namespace game
