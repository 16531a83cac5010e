/*
 * Gives the shared drag behaviour a guide switched on by "knife"; kKeep leaves y free on the line,
 * and the later rules stop it.
 */
#include "mechanics/drag_knife.hpp"

namespace game {

namespace {
constexpr GuideRow kGuide{
    "knife",
    {GuideRule{kX, GuideRule::Off, 1.34f, {1.34f, kKeep, 8.23f}},
     GuideRule{kY, GuideRule::Below, -2.1f, {1.34f, -2.1f, 8.23f}},
     GuideRule{kY, GuideRule::Above, 2.39f, {1.34f, 2.39f, 8.23f}}},
    nullptr};
}  // namespace

FB_DESCRIBE(drag_knife) { describeDrag(d); }

drag_knife::drag_knife() : PickAndDrag(kGuide) {}

}  // namespace game
