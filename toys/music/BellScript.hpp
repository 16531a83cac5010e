#pragma once
// The bell: a tap on it swings it to and fro for two seconds and rings it,
// and it comes to rest exactly upright.
#include <optional>

#include "engine/behaviour/behaviour.hpp"
#include "engine/physics/raycast_hit.hpp"

namespace game {

class BellScript : public fb::Behaviour {
    FB_BEHAVIOUR(BellScript)
public:
    fb::Ref<fb::Object> Belll;  // the bell body that swings

    void update() override;
    void onDisable() override;
    void SetRot();

    static constexpr float kShakeSeconds = 2;
    static constexpr fb::Vec3 kShakeStrength{0, 0, 8};
    static constexpr int kVibrato = 20;
    static constexpr float kRandomness = 90;

protected:
    void onLoaded() override;

private:
    std::optional<fb::RaycastHit> hit;  // the last pick
};

}  // namespace game
