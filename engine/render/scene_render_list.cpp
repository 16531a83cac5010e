/*
 * Rebuilds a RenderList from the scene's current state: first the camera, then the look and the
 * key light, then the mesh items and the particle billboards. The registry and the particle system
 * supply the objects, and what is copied here is a snapshot to be filled again for the next frame.
 */
#include "engine/render/scene_render_list.hpp"

#include "engine/particles/particle_emitter.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_registry.hpp"
#include "engine/render/scene_look.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

RenderCamera defaultRenderCamera(Vec2 screen) {
    // A picture of no height gets a square aspect instead of a division by zero.
    const float aspect = screen.y > 0 ? screen.x / screen.y : 1.0f;
    return RenderCamera::lookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 50.0f, aspect, 0.1f, 200.0f);
}

void fillRenderList(Scene& scene, Vec2 screen, RenderList& list) {
    list.clear();
    if (Camera* cam = scene.mainCamera()) {
        list.camera.view = cam->view();
        list.camera.projection = cam->projection(screen);
    } else {
        list.camera = defaultRenderCamera(screen);
    }
    const SceneLook look = sceneLookFrom(scene.settings());
    list.backdrop = look.backdrop;
    list.ambient = look.ambient;
    // This default replaces the light of the previous frame and stands when no light is active.
    // Otherwise the first active one in registry order wins and the rest are ignored.
    list.light = KeyLight{};

    RenderRegistry& registry = scene.system<RenderRegistry>();
    for (Light* l : registry.lights())
        if (l->isActiveAndEnabled()) {
            list.light = l->keyLight();
            break;
        }

    const auto& renderers = registry.renderers();
    list.items.reserve(renderers.size());
    for (MeshRenderer* r : renderers) {
        // Tested before emplace_back, because the item is filled in place and a later skip would
        // leave a blank one in the list.
        if (!r->drawable() || !r->isActiveAndEnabled()) continue;
        r->fillDrawItem(list.items.emplace_back());
    }

    if (auto* particles = scene.findSystem<ParticleSystem>())
        for (ParticleEmitter* e : particles->emitters()) {
            if (!e || !e->isActiveAndEnabled()) continue;
            for (const Particle& p : e->particles()) {
                Billboard& b = list.billboards.emplace_back();
                b.position = e->worldPosition(p);
                b.size = p.size;
                b.color = e->colourOf(p);
                b.additive = e->additive;
            }
        }
}

}  // namespace fb
