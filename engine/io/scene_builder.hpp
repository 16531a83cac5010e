#pragma once
// Builds objects from their JSON descriptions: whole scene files, templates
// and clones of live objects.
//
// Object description keys: "name", "tag", "active", "position", "rotation"
// (Euler degrees) or "quaternion" ([x, y, z, w]), "scale" (number or [x, y, z]),
// "components" and "behaviours" (lists of {"type": …, "enabled": …, fields}),
// "children". Two special forms: {"template": NAME, name/tag/transform…,
// "overrides": {"Child/Path": {changes…}}} inserts a template and changes its
// objects at any depth, and {"repeat": {…}, "object": {…}} makes N similar objects.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"
#include "engine/io/prefab.hpp"

namespace fb {

class Engine;
class Object;
class Scene;
struct BuiltTemplate;

// Finds templates by name for the builder (the scene loader provides this).
using TemplateLookup = std::function<PrefabRef(const std::string& name)>;

struct Placement {
    std::optional<Vec3> position;  // world position
    std::optional<Quat> rotation;  // world rotation
    Object* parent = nullptr;
};

// The scene-wide keys that modules accept in a scene file besides "objects"
// and "templates"; the check throws LoadError (via ctx.fail) for bad values.
void registerSceneSetting(const std::string& key,
                          std::function<void(const nlohmann::json&, ReadContext&)> check);

class SceneBuilder {
public:
    SceneBuilder(Engine& engine, TemplateLookup templates) : engine_(engine), templates_(std::move(templates)) {}

    // Builds a whole scene (not yet activated). Throws LoadError; nothing of a
    // failed build is left behind.
    std::unique_ptr<Scene> buildScene(const nlohmann::json& doc, const std::string& file, const std::string& name,
                                      int buildIndex);

    // Clones a template into a running scene; the clone joins it at once.
    Object* instantiate(Scene& scene, const Prefab& prefab, const Placement& placement);
    // Clones a live object (deep: children, components, behaviours' loadable
    // fields) with references that pointed inside it remapped to the copy. In a
    // scene that has not started yet the copy waits to join with the scene.
    Object* clone(Scene& scene, const Object& original, const Placement& placement);

    // The JSON description of a live object (what clone() copies).
    static nlohmann::json describe(const Object& o, const WriteContext& ctx);

private:
    struct Build;
    // The template built once for this scene (template_cache.hpp); throws LoadError as a build does.
    const BuiltTemplate& builtTemplate(Scene& scene, const Prefab& prefab);
    // A clone by its written description, for an original whose description will not read back.
    static Object* cloneThroughJson(Build& b, const Object& original, Object* parent);
    Engine& engine_;
    TemplateLookup templates_;
};

}  // namespace fb
