/*
 * Runs the xylophone from the held pointer, with each bar's tag as the only record of whether it
 * can sound. A pick that meets a bar tagged "piano" strikes it and retags it, and it stays silent
 * until the finger lifts or leaves every collider. The load checks let a strike use the mallets
 * and the sparkle without testing them.
 */
#include "toys/music/xylophone.hpp"

#include "engine/audio/sound.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/music/struck_keys.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(xylophone) {
    d.field("base1", &xylophone::base1).field("myPart", &xylophone::myPart).field("myPart1", &xylophone::myPart1);
}

// Every bar plays the note it carries: a bar without one is refused with the scene.
void xylophone::onLoaded() {
    kit::requireObject(base1, "base1");
    kit::requireObject(myPart, "myPart");
    kit::requireObject(myPart1, "myPart1");
    music::forEachTagged(scene(), "piano", [](Object& bar) {
        if (!bar.get<Sound>()) throw LoadError::unplaced("", "the bar \"" + bar.path() + "\" has no sound of its own");
    });
}

void xylophone::update() {
    const Input& in = input();
    if (in.getMouseButton(0)) {
        auto hit = Physics::pick(scene(), Vec2(in.mousePosition()), 100);
        if (!hit) {
            // Off the instrument: the bars are free again and the mallets slide
            // back, once for each bar that was struck.
            music::freeStruck(scene(), "hitpiano", "piano", [this](Object&) { slideBase(kBaseFreeX); });
        } else if (hit->object->tag() == "piano") {
            strike(*hit->object, hit->point);
        }
    }
    if (in.getMouseButtonUp(0)) music::freeStruck(scene(), "hitpiano", "piano");
}

void xylophone::strike(Object& bar, const Vec3& point) {
    // From the next frame on, a finger still resting here picks a "hitpiano" bar and update()
    // passes it by.
    bar.setTag("hitpiano");
    if (Sound* note = bar.get<Sound>()) note->play();
    const Vec3 at = bar.transform().localPosition();
    tweens().moveLocal(bar, Vec3(at.x, kDipY, at.z), 0.2f).ease(Ease::OutBounce);
    // The delay equals the length of the dip, so the rise begins as the dip ends and the bar is
    // back after 0.4 s.
    tweens().moveLocal(bar, Vec3(at.x, kRestY, at.z), 0.2f).delay(0.2f);
    slideBase(kBaseStruckX);
    myPart->transform().setPosition(point);
    myPart1->play();
    kit::pulse(*this, ImpactStyle::Light);
}

void xylophone::slideBase(float x) {
    // The target x is absolute, so several strikes in a row don't push the mallets further.
    const Vec3 at = base1->transform().localPosition();
    tweens().moveLocal(*base1, Vec3(x, at.y, at.z), 0.1f).ease(Ease::Linear);
}

}  // namespace game
