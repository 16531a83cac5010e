#include "toys/cutting/hitSoap.hpp"

#include "engine/physics/collider.hpp"
#include "toys/cutting/loose_piece.hpp"
#include "toys/cutting/soapScene.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(hitSoap) { d.field("soap", &hitSoap::soap); }

void hitSoap::onLoaded() { kit::requireObject(soap, "soap"); }

void hitSoap::onTriggerEnter(Collider& other) {
    Object& piece = other.object();
    if (!piece.compareTag("soap")) return;
    loosen(piece).addForce(Vec3(0, -1, 0), ForceMode::Impulse);
    ++soapScene::soapVal;
    // Retagged, so that it counts once however often the knife meets it again.
    piece.setTag("hitsoap");
    if (!soap->isPlaying()) soap->play();
    kit::pulse(*this, ImpactStyle::Light);
}

}  // namespace game
