#include "mechanics/dragObj.hpp"

#include "engine/input/input.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(dragObj) { d.field("cleanS", &dragObj::cleanS); }

void dragObj::update() {
    const Input& in = input();
    if (in.getMouseButton(0)) {
        const Vec3 pointer = in.mousePosition();
        transform().setPosition({pointer.x, pointer.y, 0});
        // Assigned just now, so the flag is up on every held frame: the sound
        // starts with the first one and carries on while the finger stays down.
        if (transform().hasChanged()) {
            if (cleanS && !cleanS->isPlaying() && cleanS->isActiveAndEnabled()) cleanS->play();
            transform().setHasChanged(false);
        } else if (cleanS) {
            cleanS->stop();
        }
    }
    if (in.getMouseButtonUp(0) && cleanS) cleanS->stop();
}

}  // namespace game
