#include "engine/render/render_registry.hpp"

#include <algorithm>

namespace fb {

namespace {
// Removal leaves a hole that the next walk closes, so a renderer that leaves
// while others are being removed costs no shuffling.
template <class T>
void punch(std::vector<T*>& list, T* item, bool& compact) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = nullptr;
    compact = true;
}
template <class T>
void close(std::vector<T*>& list, bool& compact) {
    if (!compact) return;
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    compact = false;
}
}  // namespace

void RenderRegistry::remove(MeshRenderer* r) { punch(renderers_, r, compactRenderers_); }
void RenderRegistry::remove(Light* l) { punch(lights_, l, compactLights_); }

const std::vector<MeshRenderer*>& RenderRegistry::renderers() {
    close(renderers_, compactRenderers_);
    return renderers_;
}

const std::vector<Light*>& RenderRegistry::lights() {
    close(lights_, compactLights_);
    return lights_;
}

}  // namespace fb
