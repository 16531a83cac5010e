/*
 * Registers the same base description as adsLink, while its separate key keeps the two cycles
 * apart.
 */
#include "shell/adsLink2.hpp"

namespace game {

FB_DESCRIBE(adsLink2) { describeBanner(d); }

}  // namespace game
