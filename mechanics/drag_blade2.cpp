/*
 * Gives the shared drag behaviour a guide switched on by "knife"; kKeep leaves z free in the first
 * rule, and the other two stop it.
 */
#include "mechanics/drag_blade2.hpp"

namespace game {

namespace {
constexpr GuideRow kGuide{
    "knife",
    {GuideRule{kX, GuideRule::Off, 0, {0, 3.791172f, kKeep}},
     GuideRule{kZ, GuideRule::Above, 14.29508f, {0, 3.791172f, 14.29508f}},
     GuideRule{kZ, GuideRule::Below, 10.8f, {0, 3.791172f, 10.8f}}},
    nullptr};
}  // namespace

FB_DESCRIBE(drag_blade2) { describeDrag(d); }

drag_blade2::drag_blade2() : PickAndDrag(kGuide) {}

}  // namespace game
