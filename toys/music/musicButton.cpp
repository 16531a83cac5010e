#include "toys/music/musicButton.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(musicButton) {
    d.field("objMat", &musicButton::objMat).field("sounds", &musicButton::sounds).field("obj", &musicButton::obj);
    d.state("soundVal", &musicButton::soundVal);
}

void musicButton::onLoaded() {
    kit::requireAtLeast(objMat, 2, "objMat");
    resolveMaterialFields(*this, objMat, "objMat");
    kit::requireSounds(sounds, "sounds");
    kit::requireObjects(obj, "obj");
    for (std::size_t i = 0; i < obj.size(); ++i) {
        if (!obj[i]->get<MeshRenderer>())
            throw LoadError::unplaced(kit::fieldPath("obj", i), "the button \"" + obj[i]->name() + "\" has no mesh");
        if (!obj[i]->get<Collider>())
            throw LoadError::unplaced(kit::fieldPath("obj", i), "the button \"" + obj[i]->name() + "\" has no collider");
    }
}

void musicButton::start() { soundVal = 0; }

void musicButton::update() {
    const Input& in = input();
    if (in.getMouseButtonDown(0)) {
        if (auto hit = Physics::pick(scene(), Vec2(in.mousePosition()), 100)) {
            Object& o = *hit->object;
            if (o.tag() == "piano") {
                press(o, *hit->collider);
            } else {
                // Something that is no button at rest: it is put back up and
                // looks released. The stop meets the tune after the one that
                // played last, so that one rings on.
                const Vec3 at = o.transform().localPosition();
                tweens().moveLocal(o, Vec3(at.x, kUpY, at.z), 0.2f).ease(Ease::OutBounce);
                o.setTag("piano");
                putMaterial(o, objMat[1]);
                sounds[static_cast<std::size_t>(soundVal)]->stop();
            }
        }
    }
    if (in.getMouseButtonUp(0)) {
        for (Object* o : scene().findAllWithTag("hitpiano")) o->setTag("piano");
    }
}

void musicButton::press(Object& button, Collider& collider) {
    kit::pulse(*this, ImpactStyle::Soft);
    for (auto& b : obj) {
        const Vec3 at = b->transform().localPosition();
        tweens().moveLocal(*b, Vec3(at.x, kUpY, at.z), 0.2f).ease(Ease::Linear);
        putMaterial(*b, objMat[1]);
        if (auto* c = b->get<Collider>()) c->setEnabled(true);
    }
    for (auto& s : sounds) s->stop();
    sounds[static_cast<std::size_t>(soundVal)]->play();
    const Vec3 at = button.transform().localPosition();
    tweens().moveLocal(button, Vec3(at.x, kDownY, at.z), 0.2f).ease(Ease::InOutBack);
    putMaterial(button, objMat[0]);
    // Down until another button is pressed: a second tap goes through to what lies behind.
    collider.setEnabled(false);
    soundVal = soundVal < static_cast<int>(sounds.size()) - 1 ? soundVal + 1 : 0;
    button.setTag("hitpiano");
}

// Only what is drawn takes a look; a bare collider is left as it is.
void musicButton::putMaterial(Object& o, const MaterialField& m) {
    if (auto* r = o.get<MeshRenderer>()) r->setMaterial(m);
}

}  // namespace game
