#pragma once
// Looking at the squishy toys in scenario tests: blend weights, colliders,
// animator flags, and how many objects a scene holds.
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/harness.hpp"

namespace fb::test {

inline float weight(Harness& h, const std::string& path) { return h.component<BlendShapes>(path).blendShapeWeight(0); }
// Whether the object's collider takes taps (a piece is disarmed while it plays).
inline bool colliderArmed(Harness& h, const std::string& path) { return h.component<Collider>(path).enabled(); }
inline bool flag(Harness& h, const std::string& path, const std::string& f) {
    return h.component<Animator>(path).getBool(f);
}
inline std::size_t countOf(Harness& h, const std::string& kind, const std::string& key, const std::string& value) {
    std::size_t n = 0;
    for (auto& e : h.events(kind))
        if (e.contains(key) && e[key] == value) ++n;
    return n;
}

}  // namespace fb::test
