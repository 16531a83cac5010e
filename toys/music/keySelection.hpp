#pragma once
// The keyboard switcher: shows one of the activity's keyboards, or restarts
// the activity (which brings back the first keyboard with all its keys).
#include <vector>

#include "engine/behaviour/behaviour.hpp"

namespace game {

class keySelection : public fb::Behaviour {
    FB_BEHAVIOUR(keySelection)
public:
    std::vector<fb::Ref<fb::Object>> keyboard;  // shown one at a time; 0 restarts instead

    void selectOne(int val);

protected:
    void onLoaded() override;
};

}  // namespace game
