#include "toys/music/piano.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/procedural_mesh.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"
#include "toys/kit/random_sound.hpp"
#include "toys/music/struck_keys.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(piano) {
    d.field("myPart", &piano::myPart).field("myPart1", &piano::myPart1).field("pianoS", &piano::pianoS);
}

namespace {
constexpr float kReach = 100;

BlendShapes* pressShape(Object& o) {
    auto* shapes = o.get<BlendShapes>();
    return shapes && shapes->blendShapeCount() > 0 ? shapes : nullptr;
}

// At load a button's mesh may not be built yet (it loads after this
// behaviour when it comes later in the file): its generator says what shapes
// it will have.
bool canPressIn(Object& o) {
    if (pressShape(o)) return true;
    auto* mesh = o.get<MeshRenderer>();
    if (!mesh || mesh->drawable()) return false;
    const MeshGeneratorInfo* info = findMeshGenerator(mesh->generator());
    return info && !info->blendShapes.empty();
}
}  // namespace

// A tapped button is pressed in by its first blend shape and says so with its
// own sound: a button that lacks either is refused with the scene.
void piano::onLoaded() {
    kit::requireObject(myPart, "myPart");
    kit::requireObject(myPart1, "myPart1");
    kit::requireSounds(pianoS, "pianoS");
    music::forEachTagged(scene(), "pop", [](Object& button) {
        if (!canPressIn(button))
            throw LoadError::unplaced("", "the press button \"" + button.path() + "\" has no blend shape to press in");
        if (!button.get<Sound>()) throw LoadError::unplaced("", "the press button \"" + button.path() + "\" has no sound");
    });
}

void piano::update() {
    const Input& in = input();
    const Vec2 pointer(in.mousePosition());

    // Buttons answer a tap only: sliding onto one while held does nothing.
    if (in.getMouseButtonDown(0)) {
        if (auto hit = Physics::pick(scene(), pointer, kReach); hit && hit->object->tag() == "pop")
            pressButton(*hit->object);
    }

    if (in.getMouseButton(0)) {
        auto hit = Physics::pick(scene(), pointer, kReach);
        if (!hit) {
            // Off every collider: all the keys can sound again.
            music::freeStruck(scene(), "hitpiano", "piano");
        } else if (hit->object->tag() == "piano") {
            strike(*hit->object, hit->point);
        }
        // Anything else (a struck key, a button, the body) keeps the struck keys blocked.
    }

    if (in.getMouseButtonUp(0)) music::freeStruck(scene(), "hitpiano", "piano");
}

void piano::pressButton(Object& button) {
    if (BlendShapes* shape = pressShape(button)) shape->setBlendShapeWeight(0, kPressedWeight);
    // Every tap starts one more rise; a rise already under way goes on.
    startRoutine(setBlend(Ref<Object>(&button)));
    if (Sound* s = button.get<Sound>()) s->play();
}

void piano::strike(Object& key, const Vec3& point) {
    // The note comes from the pool, whichever key it is.
    kit::playRandom(pianoS, random());
    const Vec3 at = key.transform().localPosition();
    tweens().moveLocal(key, Vec3(at.x, kDipY, at.z), 0.2f).ease(Ease::OutBounce);
    tweens().moveLocal(key, Vec3(at.x, kRestY, at.z), 0.2f).delay(0.2f);
    myPart->transform().setPosition(point);
    myPart1->play();
    key.setTag("hitpiano");
    kit::pulse(*this, ImpactStyle::Light);
}

// The button stays pressed in for 0.2 s, then rises one step a frame and
// stops just short of the top (weight 1).
Routine piano::setBlend(Ref<Object> myobj) {
    co_await seconds(0.2);
    int weight = kPressedWeight;
    do {
        if (!myobj) co_return;
        if (BlendShapes* shape = pressShape(*myobj)) shape->setBlendShapeWeight(0, static_cast<float>(weight));
        co_await nextFrame();
        --weight;
    } while (weight > 0);
}

}  // namespace game
