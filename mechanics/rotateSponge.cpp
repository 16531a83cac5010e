/*
 * Sets the heading afresh from world x while held, adding nothing up: x 2 with rotateVal 30 gives
 * 60 degrees. On release the last heading stays.
 */
#include "mechanics/rotateSponge.hpp"

#include "engine/input/input.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(rotateSponge) { d.field("rotateVal", &rotateSponge::rotateVal); }

void rotateSponge::update() {
    if (!input().getMouseButton(0)) return;
    transform().setEulerAngles({0, transform().position().x * rotateVal, 0});
}

}  // namespace game
