#pragma once
// A row of music buttons: each press plays the next tune of the cycle,
// whichever button it was, and that button stays down in its lit look until
// another one is pressed.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/render/material_field.hpp"

namespace game {

class musicButton : public fb::Behaviour {
    FB_BEHAVIOUR(musicButton)
public:
    std::vector<fb::MaterialField> objMat;   // [0] a pressed button's look, [1] a released one's
    std::vector<fb::Ref<fb::Sound>> sounds;  // the tunes, in turn
    std::vector<fb::Ref<fb::Object>> obj;    // the buttons

    void start() override;
    void update() override;

    static constexpr float kUpY = 0.62f;
    static constexpr float kDownY = 0.54f;

protected:
    void onLoaded() override;

private:
    void press(fb::Object& button, fb::Collider& collider);
    void putMaterial(fb::Object& o, const fb::MaterialField& m);
    int soundVal = 0;  // the tune the next press plays
};

}  // namespace game
