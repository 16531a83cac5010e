#pragma once
// The lemon's entrance: it turns once about its own axes as the scene starts.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class knifeScript : public fb::Behaviour {
    FB_BEHAVIOUR(knifeScript)
public:
    fb::Ref<fb::Object> lemon;

    void start() override;

protected:
    void onLoaded() override;
};

}  // namespace game
