#pragma once
// Shrink and vanish: four seconds after it starts the object shrinks to
// nothing over four more and is destroyed. Disabling it on the way freezes the
// shrink for good; the object then stays as it was.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class scaledown : public fb::Behaviour {
    FB_BEHAVIOUR(scaledown)
public:
    void start() override;
    void onDisable() override;

private:
    void destroyObj();
};

}  // namespace game
