#pragma once
// The templates a running scene has cloned, each built once into objects of
// its own. Those objects belong to no scene that runs: they are never
// attached, and their components never hear onLoaded, so their fields stay as
// the template file gave them. Every later clone of the template copies them
// field by field instead of reading the template's JSON again.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/io/prefab.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

struct BuiltTemplate {
    std::weak_ptr<const void> identity;  // of the Prefab it was built from
    std::unique_ptr<Scene> holder;       // owns the built objects
    Object* root = nullptr;
    // False when a field can only be carried over through JSON (a value that
    // holds a reference but has no copy of its own): clones then build from the
    // description as before.
    bool copyable = true;
    // The components in the order the build read them, each by its place in
    // the order a copy makes them (depth first, components before behaviours),
    // with where it was read: clones run onLoaded in this order and place its
    // errors there.
    struct Loaded {
        std::size_t made;
        std::string file, path;
    };
    std::vector<Loaded> loaded;
};

class TemplateCache : public SceneSystem {
public:
    explicit TemplateCache(Scene&) {}

    // The built form of this very template, or null.
    const BuiltTemplate* find(const Prefab& prefab) const {
        auto it = built_.find(&prefab);
        return it != built_.end() && prefab.identity.is(it->second.identity) ? &it->second : nullptr;
    }
    const BuiltTemplate& keep(const Prefab& prefab, BuiltTemplate built) {
        built.identity = prefab.identity.token();
        return built_[&prefab] = std::move(built);
    }

    void shutdown() override { built_.clear(); }

private:
    std::unordered_map<const Prefab*, BuiltTemplate> built_;
};

}  // namespace fb
