/*
 * Pins the key to its line and clamps z at both ends: a z of -7.0 becomes -7.3.
 */
#include "toys/gadgets/drag_key.hpp"
#include "toys/gadgets/lockScene.hpp"

namespace game {

using R = GuideRule;

FB_DRAG_GUIDE(drag_key, "key",
              {R{kX, R::Off, 0, {0, 8.93f, kKeep}},
               R{kZ, R::Below, -9.06f, {0, 8.93f, -9.06f}},
               R{kZ, R::Above, -7.3f, {0, 8.93f, -7.3f}}},
              &lockScene::insertkey)

}  // namespace game
