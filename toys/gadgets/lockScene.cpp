#include "toys/gadgets/lockScene.hpp"

#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_dial.hpp"
#include "toys/gadgets/drag_key.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

bool lockScene::insertkey = false;

FB_DESCRIBE(lockScene) {
    d.field("key", &lockScene::key).field("uperPart", &lockScene::uperPart).field("buttonlock", &lockScene::buttonlock);
    d.classStatic("insertkey", &lockScene::insertkey);
    d.state("openlock", &lockScene::openlock);
    d.field("lockS", &lockScene::lockS);
    d.method("resetLock", &lockScene::resetLock);
}

// A key that cannot be dragged in or turned would leave the lock shut for good.
void lockScene::onLoaded() {
    kit::requireComponent<drag_key>(key, "key", "drag_key to slide it into the lock");
    kit::requireComponent<UIDial>(key, "key", "dial to turn it");
    kit::requireObject(uperPart, "uperPart");
    kit::requireObject(buttonlock, "buttonlock");
    kit::requireObject(lockS, "lockS");
}

UIDial& lockScene::dial() const { return *key->get<UIDial>(); }

void lockScene::start() {
    insertkey = false;
    openlock = false;
}

void lockScene::update() {
    if (insertkey) {
        // The key stays in the lock for the rest of the visit.
        if (auto* drag = key->get<drag_key>()) scene().destroyComponent(drag);
        dial().setEnabled(true);
        insertkey = false;
        openlock = true;
    }
    // Exactly 90: the dial settles on its snap steps, so a key turned most of
    // the way and let go short of 90 does not open the lock.
    if (dial().angle() == 90.0f && openlock) {
        buttonlock->setActive(true);
        // About the shackle's own axis, so each turn adds to the last.
        tweens().rotateLocal(*uperPart, Vec3(50, 0, 0), 0.4f, RotateMode::AddLocalAxes).ease(Ease::OutBounce);
        openlock = false;
        lockS->play();
        kit::pulse(*this, ImpactStyle::Medium);
    }
}

// The shackle turns on by another 50 in the same direction, the key back to 0.
void lockScene::resetLock() {
    buttonlock->setActive(false);
    tweens().rotateLocal(*uperPart, Vec3(50, 0, 0), 0.2f, RotateMode::AddLocalAxes).ease(Ease::Linear);
    dial().setAngle(0);
    openlock = true;
    dial().setEnabled(true);
    lockS->play();
}

}  // namespace game
