#include "toys/cutting/cutting2.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/physics/collider.hpp"
#include "engine/tween/tween.hpp"
#include "mechanics/drag_blade2.hpp"
#include "toys/cutting/hitPipe2.hpp"
#include "toys/cutting/piece_checks.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;
using nlohmann::json;

int cutting2::countPipe = 0;

FB_DESCRIBE(cutting2) {
    d.field("box", &cutting2::box)
        .field("pipe", &cutting2::pipe)
        .field("knife", &cutting2::knife)
        .field("ind", &cutting2::ind)
        .classStatic("countPipe", &cutting2::countPipe)
        .field("pipeS", &cutting2::pipeS)
        .method("createOne", &cutting2::createOne)
        .method("moveBlade", &cutting2::moveBlade);
}

namespace {
const Vec3 kLanded(-0.1499996f, 1.95f, 2.7f);
const Vec3 kKnifeHome(0, 3.791172f, 14.29508f);
}  // namespace

// Each pipe must give exactly one counted end, and that end must hang under
// the pipe it belongs to: the cut hands its parent to the tray.
void cutting2::onLoaded() {
    kit::requireObject(box, "box");
    kit::requireObject(knife, "knife");
    kit::require(knife->name() == "knife", "knife", "the knife's drag works only on an object named \"knife\"");
    kit::requireComponent<hitPipe2>(knife, "knife", "hitPipe2");
    kit::requireComponent<Collider>(knife, "knife", "collider for the knife's edge");
    kit::requireObject(ind, "ind");
    kit::requireObject(pipeS, "pipeS");
    kit::require(bool(pipe), "pipe", "must name a template");
    kit::require(pipe->object.value("tag", std::string()) != "pipe", "pipe",
                 "the cuttable end must be a child of the pipe, not the pipe itself");
    const int ends = countTagged(*pipe, "pipe");
    kit::require(ends == 1, "pipe",
                 "template \"" + pipe->name + "\" must hold exactly one end tagged \"pipe\", holds " +
                     std::to_string(ends));
    forEachTagged(pipe->object, "pipe", [&](const json& end, int) {
        kit::require(hasCollider(end), "pipe", "the end tagged \"pipe\" has no collider");
    });
}

void cutting2::start() {
    countPipe = 0;
    tweens().moveLocal(*box, Vec3(3.7f, 0, 0), 1).ease(Ease::Linear);
    tweens().moveLocal(*ind, Vec3(186, -123, 0), 0.5f).ease(Ease::Linear).loops(-1, LoopType::Restart);
    startRoutine(createOne());
}

void cutting2::dropPipe(const Vec3& from) {
    Object* p = instantiate(*pipe);
    p->transform().setPosition(from);
    tweens().moveLocal(*p, kLanded, 1).ease(Ease::OutBounce);
}

void cutting2::handKnifeOver() {
    if (!knife->get<drag_blade2>()) knife->add<drag_blade2>();
}

Routine cutting2::createOne() {
    co_await seconds(1.1);
    dropPipe(Vec3(-0.1499996f, 9, 2.7f));
    co_await seconds(0.3);
    pipeS->play();
    kit::pulse(*this, ImpactStyle::Light);
    co_await seconds(0.8);
    handKnifeOver();
}

void cutting2::update() {
    if (countPipe == 1) takeKnifeBack(0.6f, 2);
    if (countPipe == 3) takeKnifeBack(0.3f, 4);
}

void cutting2::takeKnifeBack(float duration, int mark) {
    // The routine's first step runs now and still sees the count of the cut.
    startRoutine(moveBlade());
    if (auto* drag = knife->get<drag_blade2>()) knife->removeComponent(drag);
    tweens().moveLocal(*knife, kKnifeHome, duration).ease(Ease::Linear).delay(0.2f);
    countPipe = mark;
}

Routine cutting2::moveBlade() {
    // One wait first, then the branch: clang 14 cannot split a coroutine that
    // returns early from a branch it has waited in.
    const bool secondCut = countPipe != 1;
    co_await seconds(secondCut ? 1 : 0.5);
    if (secondCut) {
        sceneLoader().loadScene(sceneLoader().activeSceneName());
    } else {
        // The tray carries the cut pipe aside and the second one drops in its place.
        tweens().moveLocal(*box, Vec3(-0.14f, 0, 0), 1).ease(Ease::Linear);
        co_await seconds(1);
        dropPipe(Vec3(0, 9, 2.7f));
        co_await seconds(0.3);
        pipeS->play();
        kit::pulse(*this, ImpactStyle::Light);
        co_await seconds(0.8);
        handKnifeOver();
        // Nothing starts the hint again before the scene reloads: its tween ends.
        tweens().kill(*ind);
        ind->setActive(false);
    }
}

}  // namespace game
