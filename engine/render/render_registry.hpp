#pragma once
// The scene's mesh renderers and lights, kept as they join and leave so that
// drawing a frame walks a flat list instead of the whole object tree.
#include <vector>

#include "engine/scene/scene.hpp"

namespace fb {

class Light;
class MeshRenderer;

class RenderRegistry : public SceneSystem {
public:
    explicit RenderRegistry(Scene&) {}

    void add(MeshRenderer* r) { renderers_.push_back(r); }
    void remove(MeshRenderer* r);
    void add(Light* l) { lights_.push_back(l); }
    void remove(Light* l);

    // In the order they joined; removed entries are gone.
    const std::vector<MeshRenderer*>& renderers();
    const std::vector<Light*>& lights();

private:
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    bool compactRenderers_ = false;
    bool compactLights_ = false;
    std::size_t rendererHoles_ = 0, lightHoles_ = 0;
};

}  // namespace fb
