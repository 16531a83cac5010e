#include "shell/activeScript.hpp"

#include "engine/services/prefs.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(activeScript) { d.field("activities", &activeScript::activities); }

void activeScript::start() {
    const int n = prefs().getInt("loadScene");
    // Out of range (or a name stored there instead of a number): nothing is activated.
    if (n >= 1 && n <= static_cast<int>(activities.size()))
        if (Object* root = activities[static_cast<std::size_t>(n - 1)]) root->setActive(true);
}

}  // namespace game
