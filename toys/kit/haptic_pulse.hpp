#pragma once
// Every haptic request of a toy goes through here, so that no toy can forget
// the home bar's vibration switch. Stopping a continuous vibration is never
// held back: a vibration started before the switch went off must still end.
#include "engine/behaviour/behaviour.hpp"
#include "engine/services/haptics.hpp"

namespace game::kit {

// An impact pulse, while vibration is on.
void pulse(const fb::Behaviour& toy, fb::ImpactStyle style);
// A continuous vibration, while vibration is on.
void vibrate(const fb::Behaviour& toy, float intensity, float sharpness, float duration);
// Ends a continuous vibration, whatever the switch says.
void stopVibration(const fb::Behaviour& toy);

}  // namespace game::kit
