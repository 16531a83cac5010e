#include "toys/cutting/clearWhenEmpty.hpp"

namespace game {

FB_DESCRIBE(clearWhenEmpty) {}

void clearWhenEmpty::update() {
    // Pieces destroyed this frame still count as children until the frame ends.
    for (const auto& child : transform().children())
        if (!child->destroyPending()) return;
    if (!object().destroyPending()) destroy(&object());
}

}  // namespace game
