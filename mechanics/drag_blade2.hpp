#pragma once
// The pipe-slicing knife: it slides along local z from 10.8 to 14.29508 on the line x 0, y 3.791172.
#include "mechanics/PickAndDrag.hpp"

namespace game {

class drag_blade2 : public PickAndDrag {
    FB_BEHAVIOUR(drag_blade2)
public:
    drag_blade2();
};

}  // namespace game
