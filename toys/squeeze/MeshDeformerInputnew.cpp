/*
 * Polls the pointer each frame and, while it is held, picks the object under it and passes the
 * touched point to that object's MeshDeformerNew, which does the actual deforming. The sound is
 * looked up afresh at each use, so no pointer to it is kept between frames.
 */
#include "toys/squeeze/MeshDeformerInputnew.hpp"

#include "engine/audio/sound.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "toys/squeeze/MeshDeformerNew.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(MeshDeformerInputnew) {
    d.field("force", &MeshDeformerInputnew::force).field("forceOffset", &MeshDeformerInputnew::forceOffset);
}

namespace {
// The squish lives on a scene object found by name; without it the slime is silent.
Sound* squish(const Behaviour& b) {
    Object* o = b.find("objS");
    return o ? o->get<Sound>() : nullptr;
}
}  // namespace

void MeshDeformerInputnew::update() {
    if (input().getMouseButton(0)) HandleInput();
    if (input().getMouseButtonUp(0))
        if (Sound* s = squish(*this)) s->stop();
}

void MeshDeformerInputnew::HandleInput() {
    auto hit = Physics::pick(object().scene(), Vec2(input().mousePosition()));
    if (!hit) {
        if (Sound* s = squish(*this)) s->stop();
        return;
    }
    auto* slime = hit->object->get<MeshDeformerNew>();
    if (!slime) return;
    // Lifting the point off the surface along the normal makes the push go inwards: with the
    // default 0.1, a hit at height 1 on an upward face pushes from 1.1.
    const Vec3 point = hit->point + hit->normal * forceOffset;
    slime->AddDeformingForce(point, force);
    if (Sound* s = squish(*this); s && !s->isPlaying()) s->play();
}

}  // namespace game
