#include "toys/cutting/soapScene.hpp"

#include "engine/physics/collider.hpp"
#include "engine/tween/tween.hpp"
#include "mechanics/drag_knife.hpp"
#include "toys/cutting/hitSoap.hpp"
#include "toys/cutting/piece_checks.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

int soapScene::soapVal = 0;

FB_DESCRIBE(soapScene) {
    d.field("knife", &soapScene::knife)
        .field("soap", &soapScene::soap)
        .classStatic("soapVal", &soapScene::soapVal)
        .field("obj", &soapScene::obj)
        .method("createOne", &soapScene::createOne)
        .method("enableKnife", &soapScene::enableKnife);
}

// The new bar comes only on a frame at which exactly 80 pieces are out, so a
// bar of any other size would stop the toy for good.
void soapScene::onLoaded() {
    kit::requireObject(knife, "knife");
    kit::require(knife->name() == "knife", "knife", "the knife's drag works only on an object named \"knife\"");
    kit::requireComponent<hitSoap>(knife, "knife", "hitSoap");
    kit::requireComponent<Collider>(knife, "knife", "collider for the knife's edge");
    requireCuttablePieces(soap, "soap", kPieces, "soap");
}

void soapScene::start() { soapVal = 0; }

void soapScene::update() {
    if (soapVal != kPieces) return;
    // Taken from the player: a drag under way ends with its behaviour.
    if (auto* drag = knife->get<drag_knife>()) knife->removeComponent(drag);
    tweens().moveLocal(*knife, Vec3(1.34f, 2.39f, 8.24f), 0.5f)
        .ease(Ease::Linear)
        .onComplete(this, &soapScene::createOne);
    soapVal = kPieces + 1;
}

void soapScene::createOne() {
    obj = instantiate(*soap);
    obj->transform().setLocalPosition(Vec3(0.18f, 0, 8.45f));
    soapVal = 0;
    startRoutine(enableKnife());
}

Routine soapScene::enableKnife() {
    co_await seconds(0.8);
    // A fresh drag behaviour starts with no drag under way.
    if (knife && !knife->get<drag_knife>()) knife->add<drag_knife>();
}

}  // namespace game
