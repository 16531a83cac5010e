/*
 * Passes the shared drag behaviour a constant row of two x stops and a height rule; no name
 * switches it, so it is always on.
 */
#include "mechanics/drag_ball.hpp"

namespace game {

namespace {
constexpr GuideRow kGuide{
    nullptr,
    {GuideRule{kX, GuideRule::Above, 0.67f, {0.67f, 1, -7.65f}},
     GuideRule{kX, GuideRule::Below, -0.78f, {-0.78f, 1, -7.65f}},
     GuideRule{kY, GuideRule::Off, 1, {kKeep, 1, -7.65f}}},
    nullptr};
}  // namespace

FB_DESCRIBE(drag_ball) { describeDrag(d); }

drag_ball::drag_ball() : PickAndDrag(kGuide) {}

}  // namespace game
