// The pop-it glyph: a little board of nine bubbles, the game's own mark on
// the menu and the loading overlay ("icon/popit").
#include "engine/ui/icons.hpp"

namespace game {
namespace {

using namespace fb::icon_shapes;

float popitBoard(fb::Vec2 p) {
    float d = roundBox(p, {0, 0}, {0.86f, 0.86f}, 0.3f);
    for (float y : {-0.46f, 0.0f, 0.46f})
        for (float x : {-0.46f, 0.0f, 0.46f}) d = cut(d, circle(p, {x, y}, 0.16f));
    return d;
}

// Registered before main(), as behaviours are.
const bool registered = [] {
    fb::registerIcon("popit", popitBoard);
    return true;
}();

}  // namespace
}  // namespace game
