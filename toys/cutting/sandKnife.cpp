#include "toys/cutting/sandKnife.hpp"

#include "engine/io/scene_loader.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/scene/scene.hpp"
#include "engine/services/prefs.hpp"
#include "engine/tween/tween.hpp"
#include "toys/cutting/sandCutting.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

namespace {
constexpr int kSlices = 11;         // "ani_12" is cut first, "ani_2" last
constexpr float kLaneX = 3.69f;
constexpr float kFloor = 2.1f, kCeiling = 11.9f;
constexpr float kSurface = 11.1f;   // the top of the sand
constexpr float kFinished = 45;     // the weight of a finished slice

std::string sliceName(int count) { return "ani_" + std::to_string(count); }
}  // namespace

FB_DESCRIBE(sandKnife) {
    describeDrag(d);
    d.state("lastPosition", &sandKnife::lastPosition)
        .state("totalDistance", &sandKnife::totalDistance)
        .state("count", &sandKnife::count)
        .state("cutVal", &sandKnife::cutVal);
    d.field("knifePos", &sandKnife::knifePos);
    d.state("reloading", &sandKnife::reloading);
    d.method("changeBol", &sandKnife::changeBol)
        .method("doTrue", &sandKnife::doTrue)
        .method("loadScene", &sandKnife::loadScene);
}

void sandKnife::onLoaded() {
    kit::requireAtLeast(knifePos, kSlices, "knifePos");
    // Only a knife cuts; on anything else this is a plain drag.
    if (object().name() != "knife") return;
    if (!object().get<Sound>()) throw LoadError::unplaced("", "the knife needs a sound component for its cutting noise");
    for (int n = 12; n > 12 - kSlices; --n) {
        Object* slice = object().scene().find(sliceName(n));
        kit::require(slice != nullptr, "knifePos", "the sand has no slice \"" + sliceName(n) + "\"");
        const auto* renderer = slice->get<MeshRenderer>();
        const MeshGeneratorInfo* mesh = renderer ? findMeshGenerator(renderer->generator()) : nullptr;
        kit::require(mesh && !mesh->blendShapes.empty(), "knifePos",
                     "the slice \"" + sliceName(n) + "\" needs a mesh with a blend shape that opens it");
    }
}

void sandKnife::start() {
    PickAndDrag::start();
    lastPosition = {0, kSurface, 0};
    totalDistance = 0;
    count = 12;
    cutVal = 0;
    reloading = false;
}

void sandKnife::update() {
    press();
    if (release()) {
        Object* picked = this->picked();
        if (picked && picked->name() == object().name())
            if (auto* sound = object().get<Sound>()) sound->stop();
    }
    // Once the last slice is done the knife stays where it landed.
    if (dragging() && cutVal <= kSlices - 1) {
        dragAndCut();
        return;
    }
    if (cutVal == kSlices && !reloading) {
        reloading = true;
        startRoutine(loadScene());
    }
}

MeshRenderer* sandKnife::currentSlice() const {
    Object* slice = find(sliceName(count));
    return slice ? slice->get<MeshRenderer>() : nullptr;
}

void sandKnife::dragAndCut() {
    if (!move()) return;
    if (object().name() != "knife") return;

    Transform& t = transform();
    const float lane = knifePos[std::size_t(cutVal)].z;
    Vec3 p = t.localPosition();
    if (p.x > kLaneX || p.x < kLaneX) t.setLocalPosition(p = {kLaneX, p.y, lane});
    if (p.y < kFloor) t.setLocalPosition(p = {kLaneX, kFloor, lane});
    if (p.y > kCeiling) t.setLocalPosition(p = {kLaneX, kCeiling, lane});
    if (p.y >= kSurface) return;  // above the sand

    // The sum comes to the depth below the surface: going back up closes the slice again.
    const Vec3 world = t.position();
    totalDistance += lastPosition.y - world.y;
    lastPosition = world;
    if (t.hasChanged()) {
        if (auto* sound = object().get<Sound>(); sound && !sound->isPlaying()) sound->play();
        t.setHasChanged(false);
    }

    const float w = totalDistance * 5;
    MeshRenderer* slice = currentSlice();
    if (w < kFinished) {
        if (slice) slice->setBlendShapeWeight(0, w);
        return;
    }
    // Later slices settle a little less open, so the cut sand leans on the ones before it.
    if (cutVal >= 1 && slice) slice->setBlendShapeWeight(0, w - 3.0f * float(cutVal));
    if (sandCutting::playIt != 1) return;

    tweens().moveLocal(object(), knifePos[std::size_t(cutVal)], 0.1f).onComplete(this, &sandKnife::changeBol);
    count -= 1;
    sandCutting::playIt = 0;
    endDrag();  // the next slice wants a fresh press
    cutVal += 1;
    if (auto* sound = object().get<Sound>()) sound->stop();
}

void sandKnife::changeBol() { startRoutine(doTrue()); }

Routine sandKnife::doTrue() {
    co_await seconds(0.4);
    sandCutting::playIt = 1;
}

Routine sandKnife::loadScene() {
    co_await seconds(1);
    prefs().setInt("loadScene", 11);
    sceneLoader().loadSceneAsync(sceneLoader().activeSceneIndex());
}

}  // namespace game
