/*
 * Runs an endless cycle driven by update: a press starts a chop, and the finished chop, reported
 * by knifeBack, raises countObj. Once countObj reaches the last index of piecesList, update sends
 * the old board off and a clone of the next template in. The clone's tween ends in vegArrived,
 * which refills piecesList from the clone and lets chopping resume. clickIt gates the presses, and
 * changing keeps a swap from starting twice.
 */
#include "toys/cutting/cuttingScript.hpp"

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(cuttingScript) {
    d.field("knife", &cuttingScript::knife).field("plane", &cuttingScript::plane).field("pieces", &cuttingScript::pieces);
    d.state("clickIt", &cuttingScript::clickIt);
    d.field("obj", &cuttingScript::obj);
    d.state("countObj", &cuttingScript::countObj).state("countVeg", &cuttingScript::countVeg);
    d.field("knifePos", &cuttingScript::knifePos).field("forceVal", &cuttingScript::forceVal);
    d.state("myobj", &cuttingScript::myobj).state("destObj", &cuttingScript::destObj);
    d.field("cuttS", &cuttingScript::cuttS);
    d.state("changing", &cuttingScript::changing);
    d.method("knifeBack", &cuttingScript::knifeBack).method("vegArrived", &cuttingScript::vegArrived);
}

void cuttingScript::onLoaded() {
    kit::requireObject(knife, "knife");
    kit::requireObject(plane, "plane");
    kit::requireObject(pieces, "pieces");
    kit::requireAtLeast(obj, 2, "obj");
    kit::requireObjects(obj, "obj");
    // vegArrived takes child(0) of the cloned board as the pieces, so a template without children
    // would leave it nothing to read.
    for (std::size_t i = 0; i < obj.size(); ++i)
        kit::require(obj[i]->transform().childCount() > 0, "obj/" + std::to_string(i),
                     "a vegetable's board needs its pieces as its first child");
    kit::requireAtLeast(knifePos, 2, "knifePos");
    kit::requireObject(cuttS, "cuttS");
}

void cuttingScript::start() {
    clickIt = true;
    countObj = 0;
    countVeg = 0;
    changing = false;
    takePieces();
}

void cuttingScript::takePieces() {
    piecesList.clear();
    if (!pieces) return;
    for (const auto& child : pieces->transform().children()) piecesList.emplace_back(child.get());
}

void cuttingScript::drop(Object* piece, bool push) {
    if (!piece) return;  // already taken by a destroying volume
    RigidBody* body = piece->get<RigidBody>();
    if (!body) body = piece->add<RigidBody>();
    body->setKinematic(false);
    body->setUseGravity(true);
    if (push) body->addForce({float(random().range(-2 * forceVal, 2 * forceVal)), 0, 0});
}

void cuttingScript::update() {
    const int count = static_cast<int>(piecesList.size());
    if (input().getMouseButtonDown(0) && clickIt) {
        clickIt = false;
        tweens().moveLocalY(*knife, knifePos[1], 0.05f).ease(Ease::Linear);
        // The delay outlasts the 0.05 s descent, so the two height tweens do not overlap;
        // knifeBack comes about 0.11 s after the press.
        tweens().moveLocalY(*knife, knifePos[0], 0.05f).ease(Ease::InBounce).delay(0.06f)
            .onComplete(this, &cuttingScript::knifeBack);
        if (countObj < count) drop(piecesList[std::size_t(countObj)].get(), true);
        if (plane) tweens().moveLocalZ(*plane, plane->transform().localPosition().z - 0.2f, 0.1f);
        kit::pulse(*this, ImpactStyle::Soft);
        cuttS->play();
    }

    // Once per vegetable: the last piece goes, and the next board is sent for.
    if (!changing && countObj >= count - 1) {
        // Needed because countObj is zeroed below while piecesList still holds the old pieces
        // until vegArrived; with a single piece, 0 >= 0 would start another swap on every frame.
        changing = true;
        // With five pieces, four chops drop indexes 0 to 3 and this drops index 4; an empty list
        // has no back() to take, hence the guard.
        if (count > 0) drop(piecesList.back().get(), false);
        // Kept apart because plane moves on to the clone below, yet vegArrived still has to
        // destroy the old board.
        destObj = plane;
        if (plane) tweens().moveLocalX(*plane, -9.8f, 0.5f).ease(Ease::Linear).delay(1);
        clickIt = false;
        Object& next = *obj[countVeg != 0 ? 1 : 0];
        countVeg = countVeg != 0 ? 0 : 1;
        Object* clone = instantiate(next);
        clone->setActive(true);  // the templates wait hidden in the scene
        myobj = clone;
        tweens().moveLocalX(*clone, 0, 0.5f).ease(Ease::Linear).delay(1).onComplete(this, &cuttingScript::vegArrived);
        plane = clone;
        countObj = 0;
    }
}

void cuttingScript::knifeBack() {
    clickIt = true;
    countObj += 1;
}

void cuttingScript::vegArrived() {
    if (destObj) destroy(destObj.get(), 0.3f);
    plane = myobj;
    pieces = myobj ? &myobj->transform().child(0).object() : nullptr;
    takePieces();
    clickIt = true;
    changing = false;
}

}  // namespace game
