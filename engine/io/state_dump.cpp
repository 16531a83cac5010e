/*
 * Gathers the engine's current state into one JSON object by walking the active scene's objects
 * and adding the statics and preferences. Objects form a flat list in which "path" shows each
 * one's place in the hierarchy. Without a scene, "scene" is null and "objects" is an empty array,
 * so both keys are present either way.
 */
#include "engine/io/state_dump.hpp"

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/fields/class_info.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

using json = nlohmann::json;

namespace {
json vec(const Vec3& v) { return {v.x, v.y, v.z}; }
}  // namespace

json dumpState(Engine& engine) {
    json out = json::object();
    Scene* scene = engine.scene();
    out["scene"] = scene ? json(scene->name()) : json(nullptr);
    out["frame"] = engine.frameCount();
    out["screen"] = {engine.input().screenWidth(), engine.input().screenHeight()};
    json objects = json::array();
    if (scene) {
        Camera* cam = scene->mainCamera();
        const WriteContext ctx;
        scene->forEach([&](Object& o) {
            json e = json::object();
            e["path"] = o.path();
            e["name"] = o.name();
            e["tag"] = o.tag();
            e["active"] = o.activeSelf();
            const Transform& t = o.transform();
            const Quat q = t.localRotation();
            e["local"] = {{"position", vec(t.localPosition())},
                          {"euler", vec(t.localEulerAngles())},
                          {"rotation", {q.x, q.y, q.z, q.w}},
                          {"scale", vec(t.localScale())}};
            e["world"] = {{"position", vec(t.position())}};
            // The key is left out, not set to null, when the scene has no main camera.
            if (cam) e["screen"] = vec(cam->worldToScreenPoint(t.position()));
            json behaviours = json::array();
            for (auto& c : o.components()) {
                const ClassInfo& info = c->classInfo();
                if (info.behaviour) {
                    json fields = json::object();
                    // Behaviour fields go through their registered writers, so a newly registered
                    // field appears in the dump without a change here.
                    for (auto& f : info.fields) fields[f.name] = f.write(*c, ctx);
                    behaviours.push_back({{"type", info.name}, {"enabled", c->enabled()}, {"fields", fields}});
                } else {
                    // Other components write straight into the object's entry, so their keys share
                    // one namespace with "path", "local" and the rest and must not collide with
                    // them.
                    c->dump(e);
                }
            }
            // Objects without behaviours have no "behaviours" key, so a reader has to allow for
            // its absence.
            if (!behaviours.empty()) e["behaviours"] = behaviours;
            objects.push_back(std::move(e));
        });
    }
    out["objects"] = std::move(objects);
    out["statics"] = StaticsRegistry::instance().dump();
    out["prefs"] = engine.prefs().toJson();
    return out;
}

}  // namespace fb
