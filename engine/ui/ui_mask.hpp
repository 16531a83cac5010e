#pragma once
// A mask ("mask"): whatever lies under its object is drawn, and catches the
// pointer, only inside the object's rect (a scrolling list, a bar that fills).
#include "engine/fields/class_info.hpp"
#include "engine/scene/component.hpp"

namespace fb {

class UIMask : public Component {
    FB_COMPONENT(UIMask, "mask")
};

}  // namespace fb
