#include "toys/squeeze/octopus.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(octopus) {
    d.field("octopus1", &octopus::octopus1).field("octopus2", &octopus::octopus2).field("squishS", &octopus::squishS);
}

void octopus::onLoaded() {
    kit::requireComponent<BoxCollider>(octopus1, "octopus1", "box collider");
    auto& shapes = kit::requireComponent<BlendShapes>(octopus1, "octopus1", "mesh with blend shapes");
    kit::require(shapes.blendShapeCount() > 0, "octopus1", "\"" + octopus1->name() + "\" has no blend shape");
    kit::require(octopus1->transform().parent() != nullptr, "octopus1", "needs a parent to turn it over");
    kit::requireComponent<BoxCollider>(octopus2, "octopus2", "box collider");
    kit::requireObject(squishS, "squishS");
}

namespace {
void setFlip(const Ref<Object>& body, float weight) {
    if (body) body->get<BlendShapes>()->setBlendShapeWeight(0, weight);
}
void arm(const Ref<Object>& side) {
    if (side) side->get<BoxCollider>()->setEnabled(true);
}
}  // namespace

void octopus::update() {
    // Tested every frame while held, so a finger left on the toy starts the
    // way back as soon as the other face is armed under it.
    if (!input().getMouseButton(0)) return;
    auto hit = Physics::pick(object().scene(), Vec2(input().mousePosition()), 1000);
    if (!hit) return;
    if (hit->object->name() == "octopus") startRoutine(playBlend(Ref<Object>(hit->object)));
    if (hit->object->name() == "octop2") startRoutine(playBlend2(octopus1));
    hit->collider->setEnabled(false);
    kit::pulse(*this, ImpactStyle::Soft);
    squishS->play();
}

// Inside out in twenty steps (to 95), a breath, then the turn; the other face
// is armed half way round.
Routine octopus::playBlend(Ref<Object> myobj) {
    for (int i = 0; i < 100; i += 5) {
        setFlip(myobj, static_cast<float>(i));
        co_await seconds(0.003);
    }
    co_await seconds(0.2);
    if (myobj && myobj->transform().parent())
        tweens().rotateLocal(myobj->transform().parent()->object(), Vec3(0, 0, 180), 0.4f).ease(Ease::Linear);
    co_await seconds(0.2);
    arm(octopus2);
}

// The way back: from fully flipped down to 5, the turn home, and the first
// face armed again.
Routine octopus::playBlend2(Ref<Object> myobj1) {
    for (int i = 100; i > 0; i -= 5) {
        setFlip(myobj1, static_cast<float>(i));
        co_await seconds(0.003);
    }
    co_await seconds(0.2);
    if (myobj1 && myobj1->transform().parent())
        tweens().rotateLocal(myobj1->transform().parent()->object(), Vec3(0, 0, 0), 0.4f).ease(Ease::Linear);
    co_await seconds(0.2);
    arm(octopus1);
}

}  // namespace game
