/*
 * Spins the lemon in a single half-second tween at start; onLoaded demands it because start
 * dereferences it without a null test.
 */
#include "toys/cutting/knifeScript.hpp"

#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(knifeScript) { d.field("lemon", &knifeScript::lemon); }

void knifeScript::onLoaded() { kit::requireObject(lemon, "lemon"); }

void knifeScript::start() { tweens().rotateLocal(*lemon, {0, 360, 90}, 0.5f, RotateMode::AddLocalAxes); }

}  // namespace game
