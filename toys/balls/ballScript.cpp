/*
 * Each press spawns a ball under objP, dresses it in the next material of the cycle and slides it
 * to pos. When a slide completes, arrived makes that ball the resting one and shrinks the previous
 * one away. The materials are resolved once at load, so update only has to index them.
 */
#include "toys/balls/ballScript.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/scene.hpp"
#include "engine/render/texture_library.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ballScript) {
    d.field("ball", &ballScript::ball)
        .field("myMat", &ballScript::myMat)
        .state("myobj", &ballScript::myobj)
        .field("objP", &ballScript::objP)
        .field("pos", &ballScript::pos)
        .field("startPos", &ballScript::startPos)
        .state("matVal", &ballScript::matVal);
}

// The cycle's materials are read against the scene's palette now, so a
// misspelt colour is a load error rather than a grey ball.
void ballScript::onLoaded() {
    kit::require(ball != nullptr, "ball", "must name the ball's template");
    kit::requireNonEmpty(myMat, "myMat");
    kit::requireObject(objP, "objP");
    const nlohmann::json* palette = nullptr;
    // Without a "materials" setting the palette stays null, and the entries are read without one.
    if (auto it = scene().settings().find("materials"); it != scene().settings().end()) palette = &*it;
    for (std::size_t i = 0; i < myMat.size(); ++i) {
        ReadContext ctx;
        try {
            myMat[i].resolved = readMaterial(myMat[i].desc, palette, ctx, findTexture);
        } catch (const LoadError& e) {
            // The caught path starts inside the entry, so the field name and index go in front to
            // show which material failed.
            throw LoadError::unplaced(kit::fieldPath("myMat", i) + e.jsonPath(), e.fault());
        }
        myMat[i].isResolved = true;
    }
}

void ballScript::start() { matVal = 0; }

void ballScript::update() {
    if (!input().getMouseButtonDown(0)) return;
    Object* b = instantiate(*ball, startPos, quatFromEuler(Vec3(-3.42f, 0, -36.7f)));
    myobj.reset(b);
    if (auto* look = b->getInChildren<MeshRenderer>()) {
        const NamedMaterial& m = myMat[static_cast<std::size_t>(matVal)].resolved;
        look->setMaterial(m.material, m.texture);
    }
    b->transform().setParent(&objP->transform(), true);
    // Set again after the change of parent, so that startPos counts in objP's space, the same
    // space moveLocal slides through.
    b->transform().setLocalPosition(startPos);
    // The slide can outlast this behaviour, so the callback holds a Ref and tests it instead of
    // trusting a bare pointer.
    Ref<Component> self(this);
    Ref<Object> dropped(b);
    tweens().moveLocal(*b, pos, kSlide).ease(Ease::Linear).onComplete([self, this, dropped] {
        if (self) arrived(dropped);
    });
    // Three materials give 0, 1, 2, 0, so matVal stays a valid index for the next press.
    matVal = matVal >= static_cast<int>(myMat.size()) - 1 ? 0 : matVal + 1;
}

// The old ball is destroyed after kBowOut, the same time its shrinking takes, so it goes just as
// it reaches nothing. The first arrival has no ball to replace.
void ballScript::arrived(Ref<Object> b) {
    if (resting && resting != b) {
        tweens().scale(*resting, 0.0f, kBowOut).ease(Ease::InBack);
        destroy(resting, kBowOut);
    }
    resting = b;
}

// Balls still sliding stop where they are. Their slides end here rather than
// wait paused, since nothing would ever resume them.
void ballScript::onDisable() {
    if (!objP) return;
    for (auto& c : objP->transform().children()) tweens().kill(*c);
}

}  // namespace game
