/*
 * Runs the end of the press once the shared count of cut pieces reaches kPieces. Until then update
 * only watches countPipe, which is raised outside this class. At that number it takes the drag off
 * the blade, drops it, stops the hint and hands over to movePipe, which times the rest and reloads
 * the scene.
 */
#include "toys/cutting/Activity1.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/physics/collider.hpp"
#include "engine/tween/tween.hpp"
#include "mechanics/drag_blade.hpp"
#include "toys/cutting/hitPipe.hpp"
#include "toys/cutting/piece_checks.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

int Activity1::countPipe = 0;

FB_DESCRIBE(Activity1) {
    d.field("door", &Activity1::door)
        .field("blade", &Activity1::blade)
        .field("ind", &Activity1::ind)
        .field("part2", &Activity1::part2)
        .classStatic("countPipe", &Activity1::countPipe)
        .field("moveS", &Activity1::moveS)
        .method("movePipe", &Activity1::movePipe);
}

// The end comes only on a frame at which exactly 56 pieces are cut, so the
// scene must hold exactly that many.
void Activity1::onLoaded() {
    kit::requireObject(door, "door");
    kit::requireObject(blade, "blade");
    kit::require(blade->name() == "blade", "blade", "the blade's drag works only on an object named \"blade\"");
    kit::requireComponent<hitPipe>(blade, "blade", "hitPipe");
    kit::requireComponent<Collider>(blade, "blade", "collider for the blade's edge");
    kit::requireObject(ind, "ind");
    kit::requireObjects(part2, "part2");
    kit::requireObject(moveS, "moveS");
    const int pieces = countTaggedInScene(object(), "pipe");
    kit::require(pieces == kPieces, "blade",
                 "the press needs exactly " + std::to_string(kPieces) + " pieces tagged \"pipe\" in the scene, finds " +
                     std::to_string(pieces));
}

void Activity1::start() {
    // The count is static and so outlives a reload of the scene; without this the new round would
    // begin at 57 and never end.
    countPipe = 0;
    tweens().moveLocalY(*ind, -278, 1).ease(Ease::Linear).loops(-1, LoopType::Restart);
}

void Activity1::update() {
    if (countPipe != kPieces) return;
    // The player lets go of the blade for this visit.
    if (auto* drag = blade->get<drag_blade>()) blade->removeComponent(drag);
    tweens().moveLocal(*blade, Vec3(0, -5.24f, 0), 0.1f).ease(Ease::Linear);
    startRoutine(movePipe());
    // Nothing starts the hint again before the reload: its tween ends.
    tweens().kill(*ind);
    ind->setActive(false);
    // Moving the count past kPieces makes the test at the top fail from the next frame on, so the
    // ending is started once.
    countPipe = kPieces + 1;
}

Routine Activity1::movePipe() {
    co_await seconds(0.5);
    tweens().moveLocal(*blade, Vec3(0, 4.8f, 0), 2).ease(Ease::Linear);
    moveS->play();
    // Testing before the decrement lets the unsigned index run from the last part down to 0
    // without wrapping. An empty slot is skipped but still takes its 0.2 s.
    for (std::size_t i = part2.size(); i-- > 0;) {
        if (part2[i]) tweens().moveLocal(*part2[i], Vec3(0, 0, -0.8f), 0.3f).ease(Ease::InBack);
        co_await seconds(0.2);
    }
    co_await seconds(0.4);
    // The reload is asked for 0.9 s plus 0.2 s per part after the last cut. With 8 parts that is
    // 2.5 s, just as the blade's rise ends.
    sceneLoader().loadSceneAsync(sceneLoader().activeSceneName());
}

void Activity1::onDisable() {
    if (blade) tweens().pause(*blade);
    if (door) tweens().pause(*door);
    for (std::size_t i = part2.size(); i-- > 0;)
        if (part2[i]) tweens().pause(*part2[i]);
}

}  // namespace game
