/*
 * Schedules its own object's destruction from start(), 2.1 seconds ahead.
 */
#include "mechanics/destPrev.hpp"

namespace game {

FB_DESCRIBE(destPrev) {}

void destPrev::start() { destroy(&object(), 2.1f); }

}  // namespace game
