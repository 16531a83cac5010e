/*
 * Passes haptic requests to the toy's own haptics, reading the switch at each call, so a change
 * counts from the next request on.
 */
#include "toys/kit/haptic_pulse.hpp"

#include "shell/Home.hpp"

namespace game::kit {

void pulse(const fb::Behaviour& toy, fb::ImpactStyle style) {
    if (Home::isVibrate) toy.haptics().impact(style);
}

void vibrate(const fb::Behaviour& toy, float intensity, float sharpness, float duration) {
    if (Home::isVibrate) toy.haptics().continuous(intensity, sharpness, duration);
}

void stopVibration(const fb::Behaviour& toy) { toy.haptics().stop(); }

}  // namespace game::kit
