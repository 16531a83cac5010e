#include "mechanics/destroyObj.hpp"

namespace game {

FB_DESCRIBE(destroyObj) {}

}  // namespace game
