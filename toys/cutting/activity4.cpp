/*
 * Drives the cutter through a cycle held in two variables: clickOnce says whether the button
 * works, and countPiece how far the pipe is cut. moveBlade spends the click and starts moveAll;
 * when the count reaches kPieces, update starts moveAllReverse, which turns the blades back, lays
 * in a new pipe and opens both again. The pieces are counted outside this class, and the count is
 * static, so start must zero it.
 */
#include "toys/cutting/activity4.hpp"

#include "engine/physics/collider.hpp"
#include "engine/tween/tween.hpp"
#include "toys/cutting/hitBlade.hpp"
#include "toys/cutting/piece_checks.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

int activity4::countPiece = 0;

FB_DESCRIBE(activity4) {
    d.field("bladeP", &activity4::bladeP)
        .field("pieceP", &activity4::pieceP)
        .classStatic("countPiece", &activity4::countPiece)
        .field("clickOnce", &activity4::clickOnce)
        .field("machineS", &activity4::machineS)
        .field("moveS", &activity4::moveS)
        .field("myobj", &activity4::myobj)
        .method("moveBlade", &activity4::moveBlade)
        .method("doTrue", &activity4::doTrue)
        .method("moveAll", &activity4::moveAll)
        .method("moveAllReverse", &activity4::moveAllReverse);
}

// The machine resets only on a frame at which exactly 36 pieces are out.
void activity4::onLoaded() {
    kit::requireObject(bladeP, "bladeP");
    kit::require(bladeP->transform().childCount() > 0, "bladeP", "holds no blades");
    for (const auto& blade : bladeP->transform().children()) {
        auto* edge = blade->get<Collider>();
        kit::require(edge && edge->isTrigger() && blade->get<hitBlade>(), "bladeP",
                     "blade \"" + blade->name() + "\" needs a trigger collider and hitBlade");
    }
    requireCuttablePieces(pieceP, "piece", kPieces, "pieceP");
    kit::requireObject(machineS, "machineS");
    kit::requireObject(moveS, "moveS");
}

void activity4::start() {
    countPiece = 0;
    clickOnce = false;
    moveS->play();
    startRoutine(doTrue());
}

Routine activity4::doTrue() {
    co_await seconds(1);
    // The button stays dead for the first second, since moveBlade returns while this is false.
    clickOnce = true;
}

void activity4::moveBlade() {
    if (!clickOnce) return;
    startRoutine(moveAll());
    // One press is good for one pipe: the button is not opened again until moveAllReverse has
    // finished.
    clickOnce = false;
    machineS->play();
}

Routine activity4::moveAll() {
    // Frames pass during each wait, so the holder and its child count are checked afresh on every
    // turn. With 10 blades the last one starts about 0.27 s after the first.
    for (std::size_t i = 0; bladeP && i < bladeP->transform().childCount(); ++i) {
        tweens().rotateLocal(bladeP->transform().child(i).object(), Vec3(0, 0, -360), 0.8f, RotateMode::Shortest);
        co_await seconds(0.03);
    }
}

void activity4::update() {
    if (countPiece != kPieces) return;
    startRoutine(moveAllReverse());
    // At 37 the test above fails, so the reset runs once although it takes several seconds.
    countPiece = kPieces + 1;
}

Routine activity4::moveAllReverse() {
    co_await seconds(1);
    for (std::size_t i = 0; bladeP && i < bladeP->transform().childCount(); ++i) {
        tweens().rotateLocal(bladeP->transform().child(i).object(), Vec3(0, 0, 180), 0.8f, RotateMode::Shortest);
        co_await seconds(0.01);
    }
    co_await seconds(1);
    myobj = instantiate(*pieceP);
    myobj->transform().setParent(&transform(), true);
    // Place and scale are local, so they are set after the pipe has its parent and are measured
    // from the machine.
    myobj->transform().setLocalPosition(Vec3(0, 0, -4.91f));
    myobj->transform().setLocalScale(Vec3(1));
    moveS->play();
    co_await seconds(1);
    clickOnce = true;
    // The count is zeroed only at the very end; from here on the pieces of the new pipe are what
    // brings it to kPieces again.
    countPiece = 0;
}

void activity4::onDisable() {
    if (myobj) tweens().pause(*myobj);
    if (!bladeP) return;
    for (const auto& blade : bladeP->transform().children()) tweens().pause(*blade);
}

}  // namespace game
