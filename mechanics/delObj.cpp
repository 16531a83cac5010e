#include "mechanics/delObj.hpp"

namespace game {

FB_DESCRIBE(delObj) {}

}  // namespace game
