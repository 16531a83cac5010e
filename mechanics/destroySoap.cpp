#include "mechanics/destroySoap.hpp"

namespace game {

FB_DESCRIBE(destroySoap) {}

}  // namespace game
