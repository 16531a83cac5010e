#include "toys/music/BellScript.hpp"

#include "engine/audio/sound.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(BellScript) {
    d.field("Belll", &BellScript::Belll);
    d.method("SetRot", &BellScript::SetRot);
}

namespace {
// The ring lives on the scene object of this name, looked up at each tap.
const char* const kManager = "BellManager";
}  // namespace

void BellScript::onLoaded() {
    kit::requireObject(Belll, "Belll");
    bool manager = false;
    scene().forEach([&](Object& o) {
        if (o.name() == kManager && o.get<Sound>()) manager = true;
    });
    if (!manager) throw LoadError::unplaced("", std::string("the scene needs an object \"") + kManager + "\" with the bell's sound");
}

void BellScript::update() {
    if (!input().getMouseButtonDown(0)) return;
    hit = Physics::pick(scene(), Vec2(input().mousePosition()), 1000);
    if (!hit || hit->object->name() != "Bell") return;
    // Each tap starts one more swing on top of any still going; each ends upright.
    tweens().shakeRotation(*Belll, kShakeSeconds, kShakeStrength, kVibrato, kRandomness, true)
        .loops(0)
        .onComplete(this, &BellScript::SetRot);
    if (Object* m = find(kManager))
        if (auto* ring = m->get<Sound>()) ring->play();
    kit::pulse(*this, ImpactStyle::Soft);
}

void BellScript::SetRot() { Belll->transform().setEulerAngles(Vec3(0, 0, 0)); }

void BellScript::onDisable() {
    if (Belll) tweens().pause(*Belll);
}

}  // namespace game
