#include "toys/music/keyBoard2.hpp"

#include <algorithm>

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(keyBoard2) { d.field("btnS", &keyBoard2::btnS); }

void keyBoard2::onLoaded() { kit::requireSounds(btnS, "btnS"); }

void keyBoard2::update() {
    const Input& in = input();
    if (in.getMouseButton(0)) {
        // Only fingers play: the touch list is taken once, as it stands at the
        // start of the frame.
        const std::vector<Touch> touches = in.touches();
        for (std::size_t i = 0; i < touches.size(); ++i) {
            auto hit = Physics::pick(scene(), touches[i].position, 1000);
            if (!hit) {
                // One finger off the keyboard frees every key, for all fingers.
                releaseStruck(true);
            } else if (hit->object->tag() == "keyboard") {
                Object& key = *hit->object;
                const Vec3 at = key.transform().localPosition();
                tweens().moveLocal(key, Vec3(at.x, kDownY, at.z), 0.1f).ease(Ease::OutBounce);
                kit::playRandom(btnS, random());
                key.setTag("keyboardhit");
                kit::pulse(*this, ImpactStyle::Medium);
            } else {
                // On a struck key or the body: the keys come up but stay struck
                // until a finger leaves the keyboard or lifts.
                releaseStruck(false);
            }
        }
    }
    if (in.getMouseButtonUp(0)) releaseStruck(true);
}

void keyBoard2::releaseStruck(bool free) {
    // A rise lasts its delay and its own 0.1 s.
    constexpr double kRise = 0.2;
    const double now = time();
    std::erase_if(rising_, [&](const auto& r) { return !r.first || now - r.second >= kRise; });
    for (Object* key : scene().findAllWithTag("keyboardhit")) {
        const bool onItsWay =
            std::any_of(rising_.begin(), rising_.end(), [&](const auto& r) { return r.first.get() == key; });
        if (!onItsWay) {
            const Vec3 at = key->transform().localPosition();
            tweens().moveLocal(*key, Vec3(at.x, kUpY, at.z), 0.1f).ease(Ease::OutBounce).delay(0.1f);
            rising_.emplace_back(key, now);
        }
        if (free) key->setTag("keyboard");
    }
}

}  // namespace game
