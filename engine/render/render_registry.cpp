#include "engine/render/render_registry.hpp"

#include <algorithm>

namespace fb {

namespace {
// Removal leaves a hole that the next walk closes, so a renderer that leaves
// while others are being removed costs no shuffling.
// The search runs from the newest entry: what leaves is most often what came
// last (a clone destroyed again). Holes are closed once they are half the list,
// also when nobody walks it (a headless run draws nothing).
template <class T>
void punch(std::vector<T*>& list, T* item, bool& compact, std::size_t& holes) {
    auto it = std::find(list.rbegin(), list.rend(), item);
    if (it == list.rend()) return;
    *it = nullptr;
    compact = true;
    if (++holes * 2 > list.size()) {
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        compact = false;
        holes = 0;
    }
}
template <class T>
void close(std::vector<T*>& list, bool& compact, std::size_t& holes) {
    if (!compact) return;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    compact = false;
    holes = 0;
}
}  // namespace

void RenderRegistry::remove(MeshRenderer* r) { punch(renderers_, r, compactRenderers_, rendererHoles_); }
void RenderRegistry::remove(Light* l) { punch(lights_, l, compactLights_, lightHoles_); }

const std::vector<MeshRenderer*>& RenderRegistry::renderers() {
    close(renderers_, compactRenderers_, rendererHoles_);
    return renderers_;
}

const std::vector<Light*>& RenderRegistry::lights() {
    close(lights_, compactLights_, lightHoles_);
    return lights_;
}

}  // namespace fb
