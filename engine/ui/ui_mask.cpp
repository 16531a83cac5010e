#include "engine/ui/ui_mask.hpp"

namespace fb {

FB_DESCRIBE(UIMask) {}

}  // namespace fb
