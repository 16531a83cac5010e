#include "toys/gadgets/drag_key.hpp"
#include "toys/gadgets/lockScene.hpp"

namespace game {

namespace {
constexpr GuideRow kGuide{
    "key",
    {GuideRule{kX, GuideRule::Off, 0, {0, 8.93f, kKeep}},
     GuideRule{kZ, GuideRule::Below, -9.06f, {0, 8.93f, -9.06f}},
     GuideRule{kZ, GuideRule::Above, -7.3f, {0, 8.93f, -7.3f}}},
    &lockScene::insertkey};
}  // namespace

FB_DESCRIBE(drag_key) { describeDrag(d); }

drag_key::drag_key() : PickAndDrag(kGuide) {}

}  // namespace game
