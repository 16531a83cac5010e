#pragma once
// The toy keyboard for many fingers: every key a finger touches sinks with a
// bounce and clicks, with a firm pulse; the keys spring back up when the
// fingers slide off them or lift.
#include <utility>
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class keyBoard2 : public fb::Behaviour {
    FB_BEHAVIOUR(keyBoard2)
public:
    std::vector<fb::Ref<fb::Sound>> btnS;  // one of them sounds at each strike

    void update() override;

    static constexpr float kDownY = -0.1f;
    static constexpr float kUpY = 0.1f;

protected:
    void onLoaded() override;

private:
    // Sends every struck key back up (they stay struck unless `free`).
    void releaseStruck(bool free);
    // Keys whose way back up has been started, and when: a key already on its
    // way is not sent again, or a finger resting on the keyboard would start
    // a new rise for every struck key in every frame.
    std::vector<std::pair<fb::Ref<fb::Object>, double>> rising_;
};

}  // namespace game
