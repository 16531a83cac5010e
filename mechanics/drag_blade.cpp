/*
 * Gives the shared drag behaviour a guide switched on by "blade": one rule for the line, then a
 * stop at each end.
 */
#include "mechanics/drag_blade.hpp"

namespace game {

namespace {
constexpr GuideRow kGuide{
    "blade",
    {GuideRule{kX, GuideRule::Off, 0, {0, kKeep, 0}},
     GuideRule{kY, GuideRule::Above, 4.8f, {0, 4.8f, 0}},
     GuideRule{kY, GuideRule::Below, -5.02f, {0, -5.02f, 0}}},
    nullptr};
}  // namespace

FB_DESCRIBE(drag_blade) { describeDrag(d); }

drag_blade::drag_blade() : PickAndDrag(kGuide) {}

}  // namespace game
