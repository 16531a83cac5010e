#include "toys/squeeze/FidgetballScript.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(FidgetballScript) { d.field("part1", &FidgetballScript::part1).field("popS", &FidgetballScript::popS); }

void FidgetballScript::onLoaded() {
    kit::require(part1 != nullptr, "part1", "must name a template");
    kit::requireSounds(popS, "popS");
}

namespace {
void setPress(const Ref<Object>& dome, float weight) {
    if (!dome) return;
    if (auto* shapes = dome->get<BlendShapes>(); shapes && shapes->blendShapeCount() > 0)
        shapes->setBlendShapeWeight(0, weight);
}
void arm(const Ref<Object>& dome, bool on) {
    if (!dome) return;
    if (auto* c = dome->get<BoxCollider>()) c->setEnabled(on);
}
}  // namespace

void FidgetballScript::update() {
    // Only the fingers already down in the frame of the tap press: a finger
    // added while another is held presses nothing.
    if (!input().getMouseButtonDown(0)) return;
    const std::vector<Touch>& touches = input().touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        auto hit = Physics::pick(object().scene(), touches[i].position, 1000);
        if (!hit || !hit->hitObject || hit->hitObject->tag() != "popit") continue;
        Ref<Object> dome(hit->hitObject);
        // Disarmed until it has sprung back, so a dome never runs two presses at once.
        arm(dome, false);
        startRoutine(pressIt(dome));
        instantiate(*part1, hit->point, Quat(1, 0, 0, 0));
        kit::playRandom(popS, random());
        kit::pulse(*this, ImpactStyle::Soft);
    }
}

// In by five steps a frame, a little past fully pressed (104).
Routine FidgetballScript::pressIt(Ref<Object> myObj) {
    int i = 0;
    do {
        i += 20;
        setPress(myObj, static_cast<float>(i));
        co_await nextFrame();
        i += 1;
    } while (i <= 100);
    startRoutine(changeIt(myObj));
}

// Out by ten steps after a short hold; the dome rests a touch proud of its
// shape (-9) until its next press.
Routine FidgetballScript::changeIt(Ref<Object> hitObj) {
    co_await seconds(0.2);
    int i = 100;
    do {
        i -= 10;
        setPress(hitObj, static_cast<float>(i));
        co_await nextFrame();
        i -= 1;
    } while (i >= 0);
    arm(hitObj, true);
}

}  // namespace game
