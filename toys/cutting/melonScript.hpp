#pragma once
// The melon's seeds: a finger flicks out every seed it slides over; after
// every 22 flicks a fresh set of seeds is laid in, and the oldest set goes
// once a fourth arrives.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class melonScript : public fb::Behaviour {
    FB_BEHAVIOUR(melonScript)
public:
    fb::Ref<fb::Object> seeds;  // one set of seeds, each tagged "Beej" (kept hidden in the scene)
    fb::Ref<fb::Object> objP;   // where the sets are laid in

    void start() override;
    void update() override;

protected:
    void onLoaded() override;

private:
    void newSet();
    int countVal = 22;  // flicks since the last set; 22 at start lays the first set at once
};

}  // namespace game
