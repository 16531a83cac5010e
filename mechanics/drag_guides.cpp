// The guide rows of the drag family's members that live with the mechanics, one
// entry each: the name that switches the guide on (none: always on) and the three
// rules, in the order they run. The key's row lives with the padlock.
#include "mechanics/drag_ball.hpp"
#include "mechanics/drag_ball2.hpp"
#include "mechanics/drag_blade.hpp"
#include "mechanics/drag_blade2.hpp"
#include "mechanics/drag_knife.hpp"

namespace game {

using R = GuideRule;

FB_DRAG_GUIDE(drag_knife, "knife",
              {R{kX, R::Off, 1.34f, {1.34f, kKeep, 8.23f}},
               R{kY, R::Below, -2.1f, {1.34f, -2.1f, 8.23f}},
               R{kY, R::Above, 2.39f, {1.34f, 2.39f, 8.23f}}})

FB_DRAG_GUIDE(drag_blade, "blade",
              {R{kX, R::Off, 0, {0, kKeep, 0}},
               R{kY, R::Above, 4.8f, {0, 4.8f, 0}},
               R{kY, R::Below, -5.02f, {0, -5.02f, 0}}})

FB_DRAG_GUIDE(drag_blade2, "knife",
              {R{kX, R::Off, 0, {0, 3.791172f, kKeep}},
               R{kZ, R::Above, 14.29508f, {0, 3.791172f, 14.29508f}},
               R{kZ, R::Below, 10.8f, {0, 3.791172f, 10.8f}}})

FB_DRAG_GUIDE(drag_ball, nullptr,
              {R{kX, R::Above, 0.67f, {0.67f, 1, -7.65f}},
               R{kX, R::Below, -0.78f, {-0.78f, 1, -7.65f}},
               R{kY, R::Off, 1, {kKeep, 1, -7.65f}}})

FB_DRAG_GUIDE(drag_ball2, nullptr,
              {R{kX, R::Above, 2.2f, {2.2f, -1.39f, -0.487f}},
               R{kX, R::Below, -2.18f, {-2.18f, -1.39f, -0.487f}},
               R{kX, R::Always, 0, {kKeep, -2.02f, -0.65f}}})

}  // namespace game
