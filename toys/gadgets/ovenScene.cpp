#include "toys/gadgets/ovenScene.hpp"

#include <cmath>

#include "engine/input/input.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui_image.hpp"
#include "mechanics/destPrev.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(ovenScene) {
    d.field("count", &ovenScene::count).field("fill", &ovenScene::fill).field("prev", &ovenScene::prev);
    d.field("nextObj", &ovenScene::nextObj).field("sponge", &ovenScene::sponge);
    d.field("soundObj", &ovenScene::soundObj).field("part1", &ovenScene::part1);
    d.state("val3", &ovenScene::val3).state("complete", &ovenScene::complete).state("myObj", &ovenScene::myObj);
    d.field("partS", &ovenScene::partS);
    d.method("createObj", &ovenScene::createObj);
}

namespace {
// The door's own destPrev, waiting to be switched on when the door is done.
bool carriesDisabled(const nlohmann::json& object, const std::string& type) {
    if (!object.contains("behaviours") || !object["behaviours"].is_array()) return false;
    for (const auto& b : object["behaviours"])
        if (b.is_object() && b.value("type", "") == type && !b.value("enabled", true)) return true;
    return false;
}

// "N%" with N the integer part, truncated toward zero.
std::string percent(float v) { return std::to_string(static_cast<int>(std::trunc(v))) + "%"; }
}  // namespace

// A finished door that could not remove itself would pile up behind the oven,
// and a missing label, image or sponge would stop the first cycle.
void ovenScene::onLoaded() {
    kit::requireObject(count, "count");
    kit::requireComponent<UIImage>(fill, "fill", "image");
    kit::require(static_cast<bool>(nextObj), "nextObj", "must name a template");
    kit::require(carriesDisabled(nextObj->object, "destPrev"), "nextObj",
                 "the template \"" + nextObj->name + "\" must carry a disabled destPrev to remove a finished door");
    kit::requireObject(sponge, "sponge");
    kit::requireObject(soundObj, "soundObj");
    kit::require(static_cast<bool>(part1), "part1", "must name a template");
    kit::requireObject(partS, "partS");
}

float ovenScene::fillAmount() const { return fill->get<UIImage>()->fillAmount(); }

// Ready from the start: the first door can be completed while it is still
// sliding in.
void ovenScene::start() {
    complete = true;
    startRoutine(createObj());
}

Routine ovenScene::createObj() {
    myObj = instantiate(*nextObj);
    tweens().moveLocalX(*myObj, 0, 1).delay(1);
    co_await seconds(2);
    // The fill amount itself, not scaled: 0% unless the image is already full.
    val3 = fillAmount();
    count->setText(percent(val3));
    sponge->transform().setLocalPosition({-0.78f, 4.095f, 1.92f});
    soundObj->setActive(true);
    sponge->setActive(true);
    complete = true;
    count->setEnabled(true);
}

void ovenScene::update() {
    if (input().getMouseButton(0)) {
        // Reads 100 when the image is two thirds full.
        val3 = fillAmount() * 150;
        count->setText(percent(val3));
    }
    if (val3 > 100.7f && complete && myObj) {
        prev = myObj;
        tweens().moveLocalX(*prev, -20, 1).delay(1);
        // Gone 2.1 s from now, just after the slide-out has ended.
        if (auto* d = prev->get<destPrev>()) d->setEnabled(true);
        instantiate(*part1);
        startRoutine(createObj());
        complete = false;
        count->setEnabled(false);
        sponge->setActive(false);
        soundObj->setActive(false);
        partS->play();
    }
}

}  // namespace game
