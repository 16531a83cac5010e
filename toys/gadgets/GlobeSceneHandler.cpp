#include "toys/gadgets/GlobeSceneHandler.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/camera.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(GlobeSceneHandler) {
    d.field("pfx", &GlobeSceneHandler::pfx);
    d.state("MousePos", &GlobeSceneHandler::MousePos).state("offset", &GlobeSceneHandler::offset);
    d.state("screenPoint", &GlobeSceneHandler::screenPoint);
    d.field("currentSound", &GlobeSceneHandler::currentSound).field("glow", &GlobeSceneHandler::glow);
    d.method("PlaySound", &GlobeSceneHandler::PlaySound).method("PauseSound", &GlobeSceneHandler::PauseSound);
}

// Without its plasma, hum or glow the globe cannot answer the first touch.
void GlobeSceneHandler::onLoaded() {
    if (!pfx) pfx = object().get<ParticleEmitter>();
    kit::require(static_cast<bool>(pfx), "pfx", "names no particle emitter and the object carries none");
    kit::requireObject(currentSound, "currentSound");
    kit::requireObject(glow, "glow");
    bool fades = false;
    for (const auto& c : glow->components()) fades = fades || dynamic_cast<const Fadeable*>(c.get()) != nullptr;
    kit::require(fades, "glow", "\"" + glow->name() + "\" has nothing that fades (a mesh or an image)");
}

void GlobeSceneHandler::update() {
    Camera* camera = mainCamera();
    if (!camera) return;
    const Input& in = input();
    if (in.getMouseButtonDown(0)) {
        pfx->play();
        glow->setActive(true);
        tweens().fade(*glow, 1, 0.15f);
        currentSound->play();
        // The pointer's pixels taken as a world point: only the depth of that
        // point is kept, and it sets how far along the finger's ray the sparks aim.
        const Vec3 m = in.mousePosition();
        screenPoint = camera->worldToScreenPoint({m.x, m.y, 0});
    }
    if (in.getMouseButtonUp(0)) {
        tweens().fade(*glow, 0, 0.15f);
        pfx->stop();
        glow->setActive(false);
        currentSound->pause();
    }
    if (in.getMouseButton(0)) {
        const Vec3 m = in.mousePosition();
        const float depth = screenPoint.z;
        const Vec3 l = pfx->object().transform().localPosition();
        offset = camera->screenToWorldPoint({m.x - l.x, m.y - l.y, depth - l.z});
        const Vec3 p = camera->screenToWorldPoint({m.x, m.y, depth});
        MousePos = p - 0.5f * offset;
        gather();
    }
}

void GlobeSceneHandler::gather() {
    // The buffer is made once at the emitter's maximum and reused every frame.
    const auto capacity = static_cast<std::size_t>(std::max(0, pfx->maxParticles));
    if (arrFx.size() < capacity) arrFx.resize(capacity);
    const int n = pfx->getParticles(arrFx);
    Vec3 target = MousePos;
    if (glm::length(target) > 2.0f) target = glm::normalize(target) * 2.0f;
    for (int i = 0; i < n; ++i) arrFx[static_cast<std::size_t>(i)].position = target;
    pfx->setParticles(std::span<const Particle>(arrFx.data(), static_cast<std::size_t>(n)));
}

void GlobeSceneHandler::PlaySound() { currentSound->play(); }
void GlobeSceneHandler::PauseSound() { currentSound->pause(); }

}  // namespace game
