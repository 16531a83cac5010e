/*
 * Puts starting values into the two preferences that GameManager carries between rounds.
 */
#include "toys/balls/PlayMenu.hpp"

#include "engine/services/prefs.hpp"

namespace game {

FB_DESCRIBE(PlayMenu) {}

void PlayMenu::start() {
    prefs().setInt("Score", 0);
    prefs().setInt("Chances", kChances);
}

}  // namespace game
