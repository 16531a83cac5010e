/*
 * Reads template descriptions as JSON, before anything is built from them, and counts the tagged
 * objects they would produce. One recursive walk carries a running copy count down the tree, and
 * both the counting and the piece check are callbacks on it. The scene count at the end looks at
 * live objects instead.
 */
#include "toys/cutting/piece_checks.hpp"

#include "engine/core/error.hpp"
#include "engine/scene/scene.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using nlohmann::json;

namespace {
// Visits the object first and then its children, depth first. Copies multiply on the way down: a
// repeat of 3 holding a repeat of 4 reports its inner object once, with copies = 12.
void walk(const json& object, const std::string& tag, int copies,
          const std::function<void(const json&, int)>& fn) {
    if (!object.is_object()) return;
    if (object.value("tag", std::string()) == tag) fn(object, copies);
    auto it = object.find("children");
    if (it == object.end() || !it->is_array()) return;
    for (const json& child : *it) {
        if (!child.is_object()) continue;
        if (child.contains("repeat")) {
            const json& r = child["repeat"];
            const bool counted = r.is_object() && r.contains("count") && r["count"].is_number_integer();
            // A missing or non-integer count gives 0: the repeated object is still passed to fn,
            // but adds nothing to a total.
            const int n = counted ? r["count"].get<int>() : 0;
            if (child.contains("object")) walk(child["object"], tag, copies * n, fn);
        } else if (!child.contains("template")) {
            walk(child, tag, copies, fn);
        }
    }
}
}  // namespace

void forEachTagged(const json& object, const std::string& tag, const std::function<void(const json&, int)>& fn) {
    walk(object, tag, 1, fn);
}

// Sums copies rather than calls, so one description repeated 5 times adds 5.
int countTagged(const fb::Prefab& prefab, const std::string& tag) {
    int n = 0;
    forEachTagged(prefab.object, tag, [&](const json&, int copies) { n += copies; });
    return n;
}

bool hasComponent(const json& object, const std::string& type) {
    auto it = object.find("components");
    if (it == object.end() || !it->is_array()) return false;
    for (const json& c : *it)
        if (c.is_object() && c.value("type", std::string()) == type) return true;
    return false;
}

bool hasCollider(const json& object, bool* trigger) {
    auto it = object.find("components");
    if (it == object.end() || !it->is_array()) return false;
    for (const json& c : *it) {
        if (!c.is_object()) continue;
        const std::string type = c.value("type", std::string());
        // The suffix is 9 characters long and the size must exceed that, so a bare "_collider"
        // does not match. "box_collider" has 12, and the comparison starts at index 3.
        if (type.size() > 9 && type.compare(type.size() - 9, 9, "_collider") == 0) {
            // Written only when a collider is found, and from the first one listed; otherwise the
            // caller's value stays as it was.
            if (trigger) *trigger = c.value("trigger", false);
            return true;
        }
    }
    return false;
}

void requireCuttablePieces(const fb::PrefabRef& prefab, const std::string& tag, int n, std::string_view field) {
    kit::require(bool(prefab), field, "must name a template");
    const int found = countTagged(*prefab, tag);
    kit::require(found == n, field,
                 "template \"" + prefab->name + "\" must hold exactly " + std::to_string(n) + " pieces tagged \"" +
                     tag + "\", holds " + std::to_string(found));
    // Copies are ignored here because they share one description, so checking it once covers them
    // all.
    forEachTagged(prefab->object, tag, [&](const json& piece, int) {
        const std::string name = piece.value("name", std::string("?"));
        kit::require(hasCollider(piece), field, "piece \"" + name + "\" of \"" + prefab->name + "\" has no collider");
        kit::require(hasComponent(piece, "rigid_body"), field,
                     "piece \"" + name + "\" of \"" + prefab->name + "\" has no rigid body");
    });
}

int countTaggedInScene(const fb::Object& anyObject, const std::string& tag) {
    int n = 0;
    anyObject.scene().forEach([&](fb::Object& o) { n += o.compareTag(tag); });
    return n;
}

}  // namespace game
