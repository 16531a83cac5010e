/*
 * Registers what the shared banner base describes; only the counter key is its own.
 */
#include "shell/adsLink.hpp"

namespace game {

FB_DESCRIBE(adsLink) { describeBanner(d); }

}  // namespace game
