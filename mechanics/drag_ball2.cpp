/*
 * Passes the shared drag behaviour a row whose last rule, run after both end stops, rewrites y and
 * z but keeps x through kKeep.
 */
#include "mechanics/drag_ball2.hpp"

namespace game {

namespace {
constexpr GuideRow kGuide{
    nullptr,
    {GuideRule{kX, GuideRule::Above, 2.2f, {2.2f, -1.39f, -0.487f}},
     GuideRule{kX, GuideRule::Below, -2.18f, {-2.18f, -1.39f, -0.487f}},
     GuideRule{kX, GuideRule::Always, 0, {kKeep, -2.02f, -0.65f}}},
    nullptr};
}  // namespace

FB_DESCRIBE(drag_ball2) { describeDrag(d); }

drag_ball2::drag_ball2() : PickAndDrag(kGuide) {}

}  // namespace game
