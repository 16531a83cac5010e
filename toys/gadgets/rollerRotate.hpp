#pragma once
// The roller rings: tap a ring to pick it, spin it with the two arrows, and
// its rolling sound rises in pitch and loudness with its speed.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class rollerRotate : public fb::Behaviour {
    FB_BEHAVIOUR(rollerRotate)
public:
    std::vector<fb::Ref<fb::Object>> ring;  // the rings a tap can pick, by name
    fb::Ref<fb::Object> directions;          // the two arrows, shown once a ring is picked
    float speed = 0;                         // torque per press of an arrow
    fb::Ref<fb::Sound> ringS;

    void onLoaded() override;
    void update() override;
    void AddRotation();
    void SubractRotation();

private:
    void spin(float torque);
    fb::Ref<fb::Object> obj;  // the picked ring; the scene names the first
};

}  // namespace game
