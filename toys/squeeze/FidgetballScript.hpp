#pragma once
// The fidget ball: a tap on a dome presses it in over five frames, drops a
// little burst at the touched point, pops and pulses softly; the dome stays
// in for 0.2 s, springs back over ten frames, and only then can it be pressed
// again. Every finger that lands in the frame of the tap presses its dome.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"

namespace game {

class FidgetballScript : public fb::Behaviour {
    FB_BEHAVIOUR(FidgetballScript)
public:
    fb::PrefabRef part1;                   // dropped where each press lands; it ends itself
    std::vector<fb::Ref<fb::Sound>> popS;  // one of them plays on each press

    void update() override;

protected:
    void onLoaded() override;

private:
    fb::Routine pressIt(fb::Ref<fb::Object> myObj);
    fb::Routine changeIt(fb::Ref<fb::Object> hitObj);
};

}  // namespace game
