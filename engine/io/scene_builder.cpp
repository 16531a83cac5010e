/*
 * Turns JSON descriptions into live objects of a scene, and copies built objects into clones. One
 * Build serves each operation; its ReadContext carries the current file and JSON path for error
 * messages, the template lookup and the list of pending references. The order matters: objects are
 * made with their components and children, then references are resolved, and only then do
 * components hear that they are loaded. A template's references resolve within its own instance,
 * before the enclosing scene resolves the rest. Instantiation copies a cached build where its
 * fields allow that and otherwise builds from JSON again.
 */
#include "engine/io/scene_builder.hpp"

#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/fields/class_info.hpp"
#include "engine/core/error.hpp"
#include "engine/io/template_cache.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

using json = nlohmann::json;

namespace {

// The map is a function-local static, so it is constructed on first use and registrations made
// during static initialisation elsewhere find it ready.
std::map<std::string, std::function<void(const json&, ReadContext&)>>& sceneSettings() {
    static std::map<std::string, std::function<void(const json&, ReadContext&)>> s;
    return s;
}

// Escapes a key for use as one segment of a JSON pointer. Working character by character keeps the
// "~" of a fresh "~1" from being escaped again: "a/b~c" becomes "a~1b~0c".
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// "{i}", "{i1}" (counting from 1), "{i:02}" (zero-padded), "{row}", "{col}".
std::string substitute(const std::string& s, int i, int row, int col) {
    // Text without a brace goes back unchanged. Otherwise one scan from left to right replaces the
    // known placeholders and copies everything else: with i = 4, "b{i:02}-{i1}" becomes "b04-5".
    if (s.find('{') == std::string::npos) return s;
    std::string out;
    for (std::size_t p = 0; p < s.size();) {
        if (s[p] == '{') {
            const auto close = s.find('}', p);
            if (close != std::string::npos) {
                const std::string key = s.substr(p + 1, close - p - 1);
                std::string name = key, pad;
                if (auto colon = key.find(':'); colon != std::string::npos) {
                    name = key.substr(0, colon);
                    pad = key.substr(colon + 1);
                }
                int value = 0;
                bool known = true;
                if (name == "i") value = i;
                else if (name == "i1") value = i + 1;
                else if (name == "row") value = row;
                else if (name == "col") value = col;
                else known = false;
                // An unknown name falls through to the plain copy below, which takes only the "{"
                // and resumes at the next character. So "{colour}" stays as written, and "{{i}}"
                // with i = 4 becomes "{4}", because the inner brace gets its own turn.
                if (known) {
                    std::string digits = std::to_string(value);
                    // Padding applies only when the text after the colon starts with 0. "{i:03}"
                    // pads to three digits, while "{i:3}" gives the bare number; a number longer
                    // than the width is never cut.
                    if (!pad.empty() && pad[0] == '0') {
                        const int width = std::atoi(pad.c_str());
                        while (static_cast<int>(digits.size()) < width) digits = "0" + digits;
                    }
                    out += digits;
                    p = close + 1;
                    continue;
                }
            }
        }
        out += s[p++];
    }
    return out;
}

// Works on string values at any depth and leaves object keys alone. The result is still a string:
// "{i}" becomes "3", not the number 3, so a numeric field cannot be filled this way; "vary" in a
// repeat can do that.
void substituteAll(json& j, int i, int row, int col) {
    if (j.is_string()) {
        j = substitute(j.get<std::string>(), i, row, col);
    } else if (j.is_array() || j.is_object()) {
        for (auto& e : j) substituteAll(e, i, row, col);
    }
}

Vec3 readVec3(const json& j, ReadContext& ctx) {
    Vec3 v;
    FieldTraits<Vec3>::read(v, j, ctx);
    return v;
}

// Checks that an object has only the keys it may have.
void checkKeys(const json& j, std::initializer_list<const char*> allowed, ReadContext& ctx, const char* what) {
    // Each unknown key is reported with the key itself added to the path, so a misspelt key is an
    // error at its own place instead of being silently ignored.
    for (auto& item : j.items()) {
        const std::string& k = item.key();
        bool ok = false;
        for (const char* a : allowed) ok = ok || k == a;
        if (!ok) ctx.at(escapePointer(k), [&] { ctx.fail(std::string("unknown key \"") + k + "\" in " + what); });
    }
}

}  // namespace

// Makes `key` acceptable at the top level of a scene file. The check runs on the value before
// buildScene stores it in the scene's settings, and registering the same key again replaces the
// earlier check.
void registerSceneSetting(const std::string& key, std::function<void(const json&, ReadContext&)> check) {
    sceneSettings()[key] = std::move(check);
}

// The reference is cleared first, so null means "no template" and nothing old survives a failed
// read. The field only receives the template; no objects are built from it here.
void FieldTraits<PrefabRef>::read(PrefabRef& v, const json& j, ReadContext& ctx) {
    v.reset();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.fail("expected a template name");
    if (!ctx.findTemplate) ctx.fail("templates cannot be used here");
    v = ctx.findTemplate(j.get<std::string>());
    if (!v) ctx.fail("no template named \"" + j.get<std::string>() + "\"");
}

// ---- one build --------------------------------------------------------------

struct SceneBuilder::Build {
    struct Copier;
    // The engine and the scene are borrowed, so both must outlive the Build.
    Engine& engine;
    Scene& scene;
    TemplateLookup templates;
    ReadContext ctx;
    // Templates defined in the scene file being read. They are filled in by buildScene before any
    // object is built and stay empty for instantiation and cloning.
    std::map<std::string, PrefabRef> localTemplates;
    // A component waiting for its load notice, with the place its description came from, so that
    // an error raised in the load hook can still be reported there. The pointer does not own the
    // component, so its object must live until finishComponents has run.
    struct Loaded {
        Component* component;
        std::string file, path;
    };
    std::vector<Loaded> loaded;
    std::vector<std::string> templateStack;  // to refuse a template that includes itself
    // Set when a field whose type has no copy of its own read a reference: the
    // objects built cannot be copied straight into clones.
    bool uncopyableReference = false;

    // The lookup put into ctx captures `this`. A Build therefore has to stay where it was
    // constructed; in a copied or moved one the lookup would still use the old address.
    Build(Engine& e, Scene& s, TemplateLookup t) : engine(e), scene(s), templates(std::move(t)) {
        ctx.engine = &e;
        ctx.findTemplate = [this](const std::string& name) { return findTemplate(name); };
    }

    // A template of the scene file hides one of the same name from the outer lookup. A null result
    // means "not found", and the callers turn it into an error at the place that asked.
    PrefabRef findTemplate(const std::string& name) {
        if (auto it = localTemplates.find(name); it != localTemplates.end()) return it->second;
        return templates ? templates(name) : nullptr;
    }

    // Builds one entry of an object list (a plain object, a template use or a
    // repeat) and returns the objects it made.
    std::vector<Object*> buildEntry(const json& j, Object* parent) {
        // "repeat" is tested before "template", so an entry with both is read as a repeat, whose
        // key check then rejects "template". A repeat may return many objects or, with a count of
        // 0, none; the other two forms return exactly one.
        if (!j.is_object()) ctx.fail("expected an object description");
        if (j.contains("repeat")) return buildRepeat(j, parent);
        if (j.contains("template")) return {buildTemplateUse(j, parent)};
        return {buildObject(j, parent)};
    }

    // The place of one copy of a repeat. The offset is added to the object's own position, and row
    // and col stay 0 unless the layout is a grid, so "{row}" and "{col}" give 0 elsewhere.
    struct Slot {
        int row = 0, col = 0;
        Vec3 offset{0};
        std::optional<Vec3> turn;  // extra Euler angles for rings that face outward
    };

    // Where copy i of a repeat goes.
    std::vector<Slot> layout(const json& r, int count) {
        // Slots start out with a zero offset, so a repeat without line, grid or ring puts its
        // copies in one place. With a count of 0 the loops below do nothing, but the layout's keys
        // and values are still checked.
        std::vector<Slot> slots(static_cast<std::size_t>(count));
        if (r.contains("line")) {
            ctx.at("line", [&] {
                const json& l = r["line"];
                if (!l.is_object()) ctx.fail("expected {\"step\": [x, y, z]}");
                checkKeys(l, {"step"}, ctx, "a line");
                Vec3 step(1, 0, 0);
                if (l.contains("step")) ctx.at("step", [&] { step = readVec3(l["step"], ctx); });
                // Copy 0 keeps the object's own position. With a step of [2, 0, 0], copy 3 lies 6
                // further along x.
                for (int i = 0; i < count; ++i) slots[i].offset = step * float(i);
            });
        } else if (r.contains("grid")) {
            ctx.at("grid", [&] {
                const json& g = r["grid"];
                if (!g.is_object()) ctx.fail("expected {\"columns\": N, \"step\": …, \"rowStep\": …}");
                checkKeys(g, {"columns", "step", "rowStep"}, ctx, "a grid");
                int columns = 1;
                if (g.contains("columns")) ctx.at("columns", [&] {
                    FieldTraits<int>::read(columns, g["columns"], ctx);
                    // This test also guards the division and the remainder below against a column
                    // count of zero.
                    if (columns < 1) ctx.fail("columns must be at least 1");
                });
                Vec3 step(1, 0, 0), rowStep(0, -1, 0);
                if (g.contains("step")) ctx.at("step", [&] { step = readVec3(g["step"], ctx); });
                if (g.contains("rowStep")) ctx.at("rowStep", [&] { rowStep = readVec3(g["rowStep"], ctx); });
                for (int i = 0; i < count; ++i) {
                    // The grid fills row by row. With 3 columns, copy 7 gets row 2 and column 1,
                    // so its offset is one step plus two rowSteps. The last row may be only partly
                    // filled.
                    slots[i].row = i / columns;
                    slots[i].col = i % columns;
                    slots[i].offset = step * float(slots[i].col) + rowStep * float(slots[i].row);
                }
            });
        } else if (r.contains("ring")) {
            ctx.at("ring", [&] {
                const json& g = r["ring"];
                if (!g.is_object()) ctx.fail("expected {\"radius\": r, …}");
                checkKeys(g, {"radius", "axis", "start", "arc", "face"}, ctx, "a ring");
                float radius = 1, start = 0, arc = 360;
                bool face = false;
                std::string axis = "y";
                if (g.contains("radius")) ctx.at("radius", [&] { FieldTraits<float>::read(radius, g["radius"], ctx); });
                if (g.contains("start")) ctx.at("start", [&] { FieldTraits<float>::read(start, g["start"], ctx); });
                if (g.contains("arc")) ctx.at("arc", [&] { FieldTraits<float>::read(arc, g["arc"], ctx); });
                if (g.contains("face")) ctx.at("face", [&] { FieldTraits<bool>::read(face, g["face"], ctx); });
                if (g.contains("axis")) ctx.at("axis", [&] {
                    FieldTraits<std::string>::read(axis, g["axis"], ctx);
                    if (axis != "x" && axis != "y" && axis != "z") ctx.fail("axis must be \"x\", \"y\" or \"z\"");
                });
                // A full circle does not repeat its first place at the end.
                const bool full = std::abs(arc) >= 360;
                // A full circle divides by count, a partial arc by count - 1, so that both ends of
                // the arc are occupied. Four copies stand 90 degrees apart on 360, but at 0, 60,
                // 120 and 180 on an arc of 180. A single copy on a partial arc stands at `start`,
                // and the max keeps a count of 0 from dividing by zero.
                const float stepAngle = full ? arc / std::max(count, 1) : (count > 1 ? arc / (count - 1) : 0);
                for (int i = 0; i < count; ++i) {
                    const float a = start + stepAngle * i;
                    const float c = std::cos(glm::radians(a)), s = std::sin(glm::radians(a));
                    Slot& slot = slots[i];
                    if (axis == "y") {
                        // A right-handed turn by a about y carries +x to (cos a, 0, -sin a), hence
                        // the minus on z: at 90 degrees the copy lies on the -z side. Position and
                        // `turn` thus follow the same direction of rotation.
                        slot.offset = {radius * c, 0, -radius * s};
                        if (face) slot.turn = Vec3(0, a, 0);
                    } else if (axis == "z") {
                        slot.offset = {radius * c, radius * s, 0};
                        if (face) slot.turn = Vec3(0, 0, a);
                    } else {
                        // About the x axis the angle starts at +y and runs towards +z, whereas the
                        // other two axes start at +x.
                        slot.offset = {0, radius * c, radius * s};
                        if (face) slot.turn = Vec3(a, 0, 0);
                    }
                }
            });
        }
        return slots;
    }

    std::vector<Object*> buildRepeat(const json& j, Object* parent) {
        // Works in two phases. First the copies are made as JSON, under the path "repeat", so
        // layout errors point there; then they are built under "object", so errors in the
        // description point at the text being repeated. `copies` and `slots` run in parallel, one
        // element per copy.
        checkKeys(j, {"repeat", "object"}, ctx, "a repeat");
        if (!j.contains("object") || !j["object"].is_object()) ctx.fail("a repeat needs an \"object\" to repeat");
        const json& r = j["repeat"];
        std::vector<json> copies;
        std::vector<Slot> slots;
        ctx.at("repeat", [&] {
            if (!r.is_object()) ctx.fail("expected {\"count\": N, …}");
            checkKeys(r, {"count", "line", "grid", "ring", "vary"}, ctx, "a repeat");
            // The three bools add up as integers, so a sum above 1 means more than one layout was
            // given. None at all is allowed.
            if (r.contains("line") + r.contains("grid") + r.contains("ring") > 1)
                ctx.fail("choose one of line, grid and ring");
            int count = 0;
            ctx.at("count", [&] {
                if (!r.contains("count")) ctx.fail("a repeat needs a count");
                FieldTraits<int>::read(count, r["count"], ctx);
                if (count < 0 || count > 100000) ctx.fail("count must be between 0 and 100000");
            });
            slots = layout(r, count);
            for (int i = 0; i < count; ++i) {
                json copy = j["object"];
                // Placeholders are filled in before "vary" writes its values, so braces inside a
                // varied value stay as they are. The substitution reaches the whole description,
                // including repeats nested among its children: an "{i}" in there gets the outer
                // index, before the inner repeat is ever read.
                substituteAll(copy, i, slots[i].row, slots[i].col);
                if (r.contains("vary")) ctx.at("vary", [&] {
                    const json& v = r["vary"];
                    if (!v.is_object()) ctx.fail("expected {\"/json/pointer\": [values…]}");
                    for (auto& item : v.items()) {
                        const std::string& ptr = item.key();
                        auto& values = item.value();
                        ctx.at(escapePointer(ptr), [&] {
                            if (!values.is_array() || values.empty()) ctx.fail("expected a non-empty array of values");
                            json::json_pointer p;
                            // A malformed pointer makes the JSON library throw its own exception
                            // type, which carries no file or path of ours. It is turned into an
                            // ordinary load error at the key in question.
                            try {
                                p = json::json_pointer(ptr);
                            } catch (const json::exception&) {
                                ctx.fail("bad JSON pointer \"" + ptr + "\"");
                            }
                            // Only the parent of the target has to exist, so "vary" can add a key
                            // that the repeated object lacks. The empty pointer would name the
                            // whole object and is refused.
                            if (p.empty() || !copy.contains(p.parent_pointer()))
                                ctx.fail("\"" + ptr + "\" does not name a place in the repeated object");
                            // Values are used in turn and start over when they run out: with three
                            // values, copy 4 takes the one at index 1.
                            copy[p] = values[static_cast<std::size_t>(i) % values.size()];
                        });
                    }
                });
                copies.push_back(std::move(copy));
            }
        });
        std::vector<Object*> out;
        ctx.at("object", [&] {
            for (std::size_t i = 0; i < copies.size(); ++i) {
                json& copy = copies[i];
                const Slot& slot = slots[i];
                Vec3 origin(0), euler(0);
                // The position is read after substitution and "vary", so a varied position is the
                // origin that the slot's offset is added to.
                if (copy.contains("position")) ctx.at("position", [&] { origin = readVec3(copy["position"], ctx); });
                // The position is written for every copy, even when the description has none. A
                // repeated template use therefore always replaces the position given in the
                // template.
                copy["position"] = FieldTraits<Vec3>::write(origin + slot.offset, {});
                // The extra turn is added to the Euler angles component by component. An object
                // placed by quaternion is left as it is, because readPlacement refuses a
                // description with both "rotation" and "quaternion".
                if (slot.turn && !copy.contains("quaternion")) {
                    if (copy.contains("rotation")) ctx.at("rotation", [&] { euler = readVec3(copy["rotation"], ctx); });
                    copy["rotation"] = FieldTraits<Vec3>::write(euler + *slot.turn, {});
                }
                auto made = buildEntry(copy, parent);
                out.insert(out.end(), made.begin(), made.end());
            }
        });
        return out;
    }

    Object* buildTemplateUse(const json& j, Object* parent) {
        // A use may set the name, tag, active flag and placement of the root directly. Changes to
        // components or children have to go through "overrides", since a plain key replaces the
        // template's whole value instead of merging into it.
        checkKeys(j, {"template", "name", "tag", "active", "position", "rotation", "quaternion", "scale", "overrides"},
                  ctx, "a template use");
        std::string name;
        ctx.at("template", [&] { FieldTraits<std::string>::read(name, j["template"], ctx); });
        PrefabRef prefab;
        ctx.at("template", [&] {
            prefab = findTemplate(name);
            if (!prefab) ctx.fail("no template named \"" + name + "\"");
        });
        // The stack holds the templates being built at this moment, so indirect loops are caught
        // too: if A uses B and B uses A, the second A is refused before it is built.
        for (auto& t : templateStack)
            if (t == name) ctx.at("template", [&] { ctx.fail("template \"" + name + "\" includes itself"); });
        // The use's keys are laid over a copy, because the prefab is shared by its other uses and
        // must not change.
        json merged = prefab->object;
        for (auto& [k, v] : j.items())
            if (k != "template" && k != "overrides") merged[k] = v;
        return buildPrefab(*prefab, merged, parent, j.contains("overrides") ? &j["overrides"] : nullptr);
    }

    // Builds a template's object; references inside it resolve within it.
    // `overrides` (from the instance, read in the instance's file) change its
    // objects at any depth before those references are resolved.
    Object* buildPrefab(const Prefab& prefab, const json& object, Object* parent, const json* overrides = nullptr) {
        // While the template's object is built, errors must name the template's own file and path.
        // The caller's place is kept here and put back before the overrides are read and again at
        // the end.
        const std::string savedFile = ctx.file, savedPath = ctx.path;
        // Fixups queued before this point belong to the enclosing object or scene. Only the ones
        // from here on are resolved inside this instance; nested templates have already resolved
        // and removed theirs.
        const std::size_t firstFixup = ctx.fixups.size();
        templateStack.push_back(prefab.name);
        ctx.file = prefab.file;
        ctx.path = prefab.jsonPath;
        Object* root = buildObject(object, parent);
        // The name comes off the stack before the overrides are applied, so children added by an
        // override may use this same template without counting as an inclusion of itself.
        templateStack.pop_back();
        if (overrides) {
            ctx.file = savedFile;
            ctx.path = savedPath;
            ctx.at("overrides", [&] { applyOverrides(*root, prefab.name, *overrides); });
        }
        // Paths inside a template start with its authored name, whatever the
        // instance is called.
        const std::string authored = prefab.object.value("name", prefab.name);
        // Swaps the authored name at the start of a path for the instance's name. In a template
        // authored as "Door" and used as "Door2", "Door/Handle" becomes "Door2/Handle"; the added
        // slash keeps "Doorway/Handle" from matching. References read from the overrides were
        // queued after firstFixup, so they resolve within the instance as well.
        resolveFixups(firstFixup, [root, authored](const std::string& ref, bool* ambiguous) {
            std::string path = ref;
            if (path == authored || path.rfind(authored + "/", 0) == 0) path = root->name() + path.substr(authored.size());
            return findByPath({root}, path, ambiguous);
        });
        ctx.file = savedFile;
        ctx.path = savedPath;
        return root;
    }

    Object* buildObject(const json& j, Object* parent) {
        checkKeys(j, {"name", "tag", "active", "position", "rotation", "quaternion", "scale", "components",
                      "behaviours", "children"},
                  ctx, "an object");
        std::string name = "Object";
        if (j.contains("name")) ctx.at("name", [&] { FieldTraits<std::string>::read(name, j["name"], ctx); });
        // The slash separates names in reference and override paths, so an object with one in its
        // name could not be addressed.
        if (name.empty() || name.find('/') != std::string::npos)
            ctx.at("name", [&] { ctx.fail("an object name must be non-empty and must not contain '/'"); });
        Object* o = scene.create(name, parent, false);
        readPlacement(*o, j);
        // Components are added first, then behaviours, then children. Copier::copyObject and
        // describe keep the same order, so a copy has its parts in the order a fresh build would
        // give.
        for (const char* key : {"components", "behaviours"}) {
            if (!j.contains(key)) continue;
            ctx.at(key, [&] {
                const json& list = j[key];
                if (!list.is_array()) ctx.fail("expected an array");
                for (std::size_t i = 0; i < list.size(); ++i)
                    ctx.at(std::to_string(i), [&] { addComponent(*o, list[i], std::string(key) == "behaviours"); });
            });
        }
        // Children go through buildEntry, so each may itself be a plain object, a template use or
        // a repeat.
        if (j.contains("children")) ctx.at("children", [&] {
            const json& list = j["children"];
            if (!list.is_array()) ctx.fail("expected an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                ctx.at(std::to_string(i), [&] { buildEntry(list[i], o); });
        });
        return o;
    }

    // Tag, active flag and transform of an object description (a new object or an override).
    void readPlacement(Object& obj, const json& j) {
        // Keys that are absent leave the object as it is. This lets an override change one
        // property of a built object without resetting the others.
        Object* o = &obj;
        if (j.contains("tag")) ctx.at("tag", [&] {
            std::string tag;
            FieldTraits<std::string>::read(tag, j["tag"], ctx);
            o->setTag(tag);
        });
        if (j.contains("active")) ctx.at("active", [&] {
            bool a = true;
            FieldTraits<bool>::read(a, j["active"], ctx);
            o->setActive(a);
        });
        Transform& t = o->transform();
        if (j.contains("position")) ctx.at("position", [&] { t.setLocalPosition(readVec3(j["position"], ctx)); });
        if (j.contains("rotation") && j.contains("quaternion")) ctx.fail("give either rotation or quaternion, not both");
        if (j.contains("rotation")) ctx.at("rotation", [&] { t.setLocalEulerAngles(readVec3(j["rotation"], ctx)); });
        if (j.contains("quaternion")) ctx.at("quaternion", [&] {
            Quat q;
            FieldTraits<Quat>::read(q, j["quaternion"], ctx);
            t.setLocalRotation(q);
        });
        if (j.contains("scale")) ctx.at("scale", [&] {
            const json& s = j["scale"];
            // A single number scales all three axes alike: 2 means (2, 2, 2).
            if (s.is_number()) {
                float f = 1;
                FieldTraits<float>::read(f, s, ctx);
                t.setLocalScale(Vec3(f));
            } else {
                t.setLocalScale(readVec3(s, ctx));
            }
        });
        // Comes after the setters above, so that placing the object during the build is not left
        // marked as a change.
        t.setHasChanged(false);
    }

    // ---- overrides of a template instance ------------------------------------
    //
    //   "overrides": {"Front/b00": {"rotation": [180, 0, 0],
    //                               "components": {"box_collider": {"enabled": true}}},
    //                 "*/Label": {"components": {"text": {"text": "Hi"}}}}
    //
    // Each key is a path of names below the instance's root ("." for the root
    // itself; "*" stands for every child at that depth); it must name at least
    // one object. The value sets tag, active flag and transform, merges fields
    // into the components and behaviours it names by type (each must be on the
    // object, once), and "children" adds entries after the object's own.

    void applyOverrides(Object& root, const std::string& templateName, const json& overrides) {
        // The JSON library keeps object keys sorted, so overrides apply in key order and not in
        // the order they were written. "*" sorts before letters: with "*" and "Front" both setting
        // a tag, "Front" is applied later and keeps its own.
        if (!overrides.is_object()) ctx.fail("expected {\"Child/Path\": {changes…}}");
        for (auto& item : overrides.items()) {
            const std::string& path = item.key();
            ctx.at(escapePointer(path), [&] {
                const std::vector<Object*> targets = overrideTargets(root, path);
                if (targets.empty())
                    ctx.fail("\"" + path + "\" names no object of template \"" + templateName + "\"");
                for (Object* o : targets) applyOverride(*o, item.value());
            });
        }
    }

    // Walks down one level per segment, holding the set of objects matched so far. Siblings of the
    // same name all match, and a name that matches nothing leaves the set empty, which
    // applyOverrides reports.
    std::vector<Object*> overrideTargets(Object& root, const std::string& path) {
        if (path == ".") return {&root};
        if (path.empty()) ctx.fail("an override path names a child (\".\" for the instance itself)");
        std::vector<Object*> at{&root};
        std::size_t from = 0;
        // For the last segment find returns npos, which min turns into the path's length; `from`
        // then passes the end and the loop stops. The comparison is <= so that a trailing slash,
        // as in "a/", gets one more pass and is refused as an empty name.
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string segment = path.substr(from, slash - from);
            if (segment.empty()) ctx.fail("\"" + path + "\" has an empty name in it");
            std::vector<Object*> next;
            for (Object* o : at)
                for (auto& c : o->transform().children())
                    if (segment == "*" || c->name() == segment) next.push_back(c.get());
            at = std::move(next);
            from = slash + 1;
        }
        return at;
    }

    // "name" is not an accepted key, so an override cannot rename an object. The other keys work
    // on the object as the template built it.
    void applyOverride(Object& o, const json& j) {
        if (!j.is_object()) ctx.fail("expected {changes…}");
        checkKeys(j, {"tag", "active", "position", "rotation", "quaternion", "scale", "components", "behaviours",
                      "children"},
                  ctx, "an override");
        readPlacement(o, j);
        for (const char* key : {"components", "behaviours"}) {
            if (!j.contains(key)) continue;
            ctx.at(key, [&] {
                const json& byType = j[key];
                if (!byType.is_object()) ctx.fail("expected {\"type\": {fields…}}");
                for (auto& item : byType.items()) {
                    const std::string& type = item.key();
                    ctx.at(escapePointer(type), [&] {
                        Component* target = nullptr;
                        int found = 0;
                        // The loop goes through all the components instead of stopping at the
                        // first match, because the error for duplicates needs the number found.
                        // Only a count of exactly one gets past the two checks below.
                        for (auto& c : o.components())
                            if (c->classInfo().name == type) {
                                target = target ? target : c.get();
                                ++found;
                            }
                        if (found == 0) ctx.fail("\"" + o.name() + "\" has no " + type + " to override");
                        if (found > 1)
                            ctx.fail("\"" + o.name() + "\" has " + std::to_string(found) + " of " + type +
                                     "; an override cannot tell them apart");
                        if (!item.value().is_object()) ctx.fail("expected {fields…}");
                        // Fields that are not mentioned keep the value from the template. A
                        // reference read here is queued behind the one the template gave for the
                        // same field, and since fixups run in order, the override's is applied
                        // last.
                        readFields(*target, target->classInfo(), item.value());
                    });
                }
            });
        }
        if (j.contains("children")) ctx.at("children", [&] {
            const json& list = j["children"];
            if (!list.is_array()) ctx.fail("expected an array");
            for (std::size_t i = 0; i < list.size(); ++i)
                ctx.at(std::to_string(i), [&] { buildEntry(list[i], &o); });
        });
    }

    // Creates a component, fills in its fields and only then attaches it to the object. Its load
    // notice waits for finishComponents, because references among its fields are still unresolved
    // at this point.
    void addComponent(Object& o, const json& j, bool wantBehaviour) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
            ctx.fail("expected {\"type\": \"…\", fields…}");
        const std::string type = j["type"].get<std::string>();
        const ClassInfo* info = ClassRegistry::instance().find(type);
        // The test after this one dereferences info, so the code relies on ctx.fail leaving by an
        // exception. The same holds for the other checks made through ctx.fail.
        if (!info) ctx.at("type", [&] { ctx.fail("unknown class \"" + type + "\""); });
        if (info->behaviour != wantBehaviour)
            ctx.at("type", [&] {
                ctx.fail("\"" + type + "\" is " + (info->behaviour ? "a behaviour; list it under \"behaviours\""
                                                                  : "a component; list it under \"components\""));
            });
        std::shared_ptr<Component> c = info->create();
        readFields(*c, *info, j);
        o.addComponent(c, false);
        // addComponent is called within ctx.at for this list entry, so ctx.path is the entry's own
        // path and is kept for errors that come up later.
        loaded.push_back({c.get(), ctx.file, ctx.path});
    }

    // The fields of a component description ("type" aside), over the component's current values.
    void readFields(Component& c, const ClassInfo& info, const json& j) {
        // Used for new components and for overrides alike, which is why it goes by the keys
        // present and never resets a field that is absent.
        for (auto& item : j.items()) {
            const std::string& key = item.key();
            auto& value = item.value();
            if (key == "type") continue;
            ctx.at(escapePointer(key), [&] {
                // "enabled" belongs to every component and not to the field list of its class, so
                // it is handled before the field lookup.
                if (key == "enabled") {
                    bool e = true;
                    FieldTraits<bool>::read(e, value, ctx);
                    c.setEnabled(e);
                    return;
                }
                const FieldInfo* f = info.field(key);
                if (!f) ctx.fail("unknown field \"" + key + "\" of " + info.name);
                if (!f->loadable) ctx.fail("\"" + key + "\" of " + info.name + " is run-time state and cannot be set");
                // A reference queues a fixup when it is read, so a longer list afterwards shows
                // that this field took one.
                const std::size_t before = ctx.fixups.size();
                f->read(c, value, ctx);
                // Such a field would point at the template's own built object, and plain
                // assignment would carry that pointer into each clone. The flag makes instantiate
                // build from JSON instead.
                if (!f->copy && ctx.fixups.size() != before) uncopyableReference = true;
            });
        }
    }

    using Resolver = std::function<Object*(const std::string&, bool*)>;

    // Resolves the fixups from index `from` to the end and then removes them, leaving earlier ones
    // to the enclosing level. Errors use the file and path stored with each fixup, since ctx has
    // moved on since the reference was read.
    void resolveFixups(std::size_t from, const Resolver& resolve) {
        for (std::size_t i = from; i < ctx.fixups.size(); ++i) {
            auto& f = ctx.fixups[i];
            bool ambiguous = false;
            Object* target = resolve(f.ref, &ambiguous);
            if (!target)
                throw LoadError(f.file, f.path,
                                ambiguous ? "reference \"@" + f.ref + "\" matches more than one object; give its full path"
                                          : "reference \"@" + f.ref + "\" names no object");
            // Applying a fixup can fail even though the object was found, as when the field does
            // not accept it; that error is placed at the reference too.
            try {
                f.apply(target);
            } catch (const LoadError& e) {
                throw e.placedIn(f.file, f.path);
            }
        }
        ctx.fixups.resize(from);
    }

    // Must run after the references have been resolved, since a load hook may follow them.
    // Components are told in the order they were recorded, and the list is emptied so that none is
    // told twice.
    void finishComponents() {
        for (auto& l : loaded) {
            try {
                l.component->notifyLoaded();
            } catch (const LoadError& e) {
                throw e.placedIn(l.file, l.path);
            } catch (const std::invalid_argument& e) {
                throw LoadError(l.file, l.path, e.what());
            }
        }
        loaded.clear();
    }
};

// ---- scenes -----------------------------------------------------------------

std::unique_ptr<Scene> SceneBuilder::buildScene(const json& doc, const std::string& file, const std::string& name,
                                                int buildIndex) {
    // The scene belongs to this pointer until it is returned, so an error thrown anywhere below
    // destroys the half-built scene.
    auto scene = std::make_unique<Scene>(engine_, name, buildIndex);
    Build b(engine_, *scene, templates_);
    b.ctx.file = file;
    if (!doc.is_object()) b.ctx.fail("a scene file holds a JSON object with \"objects\"");
    // Settings are read before templates and objects, wherever they stand in the file. A key
    // without a registered check is an error, so a misspelt setting does not pass unnoticed.
    for (auto& item : doc.items()) {
        const std::string& key = item.key();
        auto& value = item.value();
        if (key == "objects" || key == "templates") continue;
        auto it = sceneSettings().find(key);
        b.ctx.at(escapePointer(key), [&] {
            if (it == sceneSettings().end()) b.ctx.fail("unknown key \"" + key + "\" in a scene file");
            it->second(value, b.ctx);
        });
        // Reached only when the check has accepted the value; what is stored is the JSON as
        // written.
        scene->settings()[key] = value;
    }
    // All templates are registered before the first object is built, so their order does not
    // matter and one may use another that is listed later.
    if (doc.contains("templates")) {
        b.ctx.at("templates", [&] {
            const json& t = doc["templates"];
            if (!t.is_object()) b.ctx.fail("expected {\"name\": {object…}}");
            for (auto& item : t.items()) {
                const std::string& tname = item.key();
                auto& tobj = item.value();
                auto p = std::make_shared<Prefab>();
                p->name = tname;
                p->file = file;
                // The path is complete from the root of the file, because buildPrefab puts it in
                // place of the current path while it builds an instance.
                p->jsonPath = "/templates/" + escapePointer(tname);
                p->object = tobj;
                if (!tobj.is_object()) b.ctx.at(escapePointer(tname), [&] { b.ctx.fail("expected an object description"); });
                // The default name is stored in the object itself, so that building an instance
                // and resolving paths that start with the template's name agree.
                if (!p->object.contains("name")) p->object["name"] = tname;
                b.localTemplates[tname] = p;
            }
        });
    }
    if (!doc.contains("objects") || !doc["objects"].is_array()) b.ctx.fail("a scene file needs an \"objects\" array");
    b.ctx.at("objects", [&] {
        const json& list = doc["objects"];
        for (std::size_t i = 0; i < list.size(); ++i) b.ctx.at(std::to_string(i), [&] { b.buildEntry(list[i], nullptr); });
    });
    Scene* s = scene.get();
    // At this point every object exists, so a reference may name one that is listed later. Those
    // from inside templates are already resolved and no longer in the list.
    b.resolveFixups(0, [s](const std::string& ref, bool* ambiguous) { return s->findPath(ref, ambiguous); });
    b.finishComponents();
    return scene;
}

// ---- templates and clones -----------------------------------------------------
//
// A clone is copied straight from built objects: a live original, or a
// template built once per scene into objects of its own (template_cache.hpp).
// Each field goes over through its type's copy (field_copy.hpp); one without
// goes through JSON as a clone always did: written out (references inside the
// original as "@@k", the k-th object of the copy depth first; references
// outside as "@&k") and read back. The copy comes out as that round trip would
// make it, object for object, and its components hear onLoaded just the same.

namespace {
// Sets the world placement, unlike readPlacement, which sets the local one. The object must
// already be under its parent; a value that is not given leaves the copied one in place.
void place(Object& o, const Placement& p) {
    if (p.position) o.transform().setPosition(*p.position);
    if (p.rotation) o.transform().setRotation(*p.rotation);
}

// isfinite is false for NaN as well as for both infinities, so one such component rules out the
// whole value.
bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Whether reading this object's description back would succeed for its own
// keys (name and transform); a live object that fails this is cloned through JSON,
// which reports the fault as it always has.
bool describesCleanly(const Object& o) {
    // The same rule for names as in buildObject. The whole subtree has to pass, because the choice
    // between direct copy and JSON is made once for the complete clone.
    if (o.name().empty() || o.name().find('/') != std::string::npos) return false;
    const Transform& t = o.transform();
    if (!finite(t.localPosition()) || !finite(t.localRotation()) || !finite(t.localScale())) return false;
    for (auto& c : t.children())
        if (!describesCleanly(*c)) return false;
    return true;
}

// Components in the order a copy (and a description) lists them: components, then behaviours.
template <class F>
void forEachInCopyOrder(const Object& o, F&& fn) {
    // Makes two passes over the one component list, with `slot` restarting at 0 in each. For a
    // list of behaviour A, component B, behaviour C the calls are B with slot 0, then A with 0 and
    // C with 1, which matches the indices in a written description. Detached components use up no
    // slot.
    for (const bool behaviours : {false, true}) {
        std::size_t slot = 0;
        for (auto& c : o.components())
            if (!c->detached() && c->classInfo().behaviour == behaviours) fn(*c, behaviours, slot++);
    }
}

// What a clone's written-out reference names: "@k" the k-th object of the copy (depth first), "&k" the
// k-th object outside it.
Object* cloneReferent(const std::string& ref, const std::vector<Object*>& copies,
                      const std::vector<Ref<Object>>& outside) {
    // A malformed token or an index past the end gives null, which resolveFixups reports as a
    // reference that names no object.
    if (ref.size() > 1 && ref[0] == '@') {
        const std::size_t k = std::stoul(ref.substr(1));
        return k < copies.size() ? copies[k] : nullptr;
    }
    if (ref.size() > 1 && ref[0] == '&') {
        const std::size_t k = std::stoul(ref.substr(1));
        return k < outside.size() ? outside[k].get() : nullptr;
    }
    return nullptr;
}
}  // namespace

// Copies a built object tree in one of two modes. With asWritten, used for live originals, values
// come out as if written and read back, and the JSON path is tracked for errors; without it, used
// for cached templates, values go over as they are. The caller constructs it, calls copyObject on
// the root and then resolveReferences, in that order.
struct SceneBuilder::Build::Copier {
    Build& b;
    CopyContext copyCtx;
    WriteContext writeCtx;
    std::unordered_map<const Object*, std::size_t> number;  // an object of the original → its place depth first
    std::vector<Object*> copies;                            // that place → its copy
    std::vector<Ref<Object>> outside;                       // referenced from fields that go through JSON
    std::vector<Component*> made;                           // components of the copy as they were made

    Copier(Build& build, const Object& original, bool asWritten) : b(build) {
        count(original);
        copies.assign(number.size(), nullptr);
        copyCtx.asWritten = asWritten;
        // Gives null for an object outside the original and also for one whose copy has not been
        // made yet. References inside the tree can therefore be looked up only after the whole
        // tree is copied. The callbacks capture `this`, so the Copier must not move.
        copyCtx.copyOf = [this](const Object* o) -> Object* {
            auto it = number.find(o);
            return it == number.end() ? nullptr : copies[it->second];
        };
        // Called as fields are written to JSON. Each outside reference gets its own entry in
        // `outside`, even if the same object was met before, and the token holds the index of that
        // entry.
        writeCtx.refToken = [this](const Object* o) -> std::string {
            if (auto it = number.find(o); it != number.end()) return "@" + std::to_string(it->second);
            outside.push_back(Ref<Object>(const_cast<Object*>(o)));
            return "&" + std::to_string(outside.size() - 1);
        };
    }

    void count(const Object& o) {
        // The size is taken before the insertion, so the root gets 0, its first child 1, and that
        // child's descendants come before the next sibling.
        number.emplace(&o, number.size());
        for (auto& c : o.transform().children()) count(*c);
    }

    // Makes the copy of `from` (and its subtree) under `parent`, in the order
    // a build from its description would: the object, its tag, active flag and
    // transform, its components, then its children.
    Object* copyObject(const Object& from, Object* parent) {
        Object* o = b.scene.create(from.name(), parent, false);
        // Entered under the original's number before components and children are made, so that
        // every object of the finished tree can be found by its place.
        copies[number.at(&from)] = o;
        o->setTag(from.tag());
        o->setActive(from.activeSelf());
        Transform& t = o->transform();
        const Transform& ft = from.transform();
        if (copyCtx.asWritten) {
            t.setLocalPosition(ft.localPosition());
            t.setLocalRotation(glm::normalize(ft.localRotation()));  // normalised as read, then as set
            t.setLocalScale(ft.localScale());
        } else {
            t.copyLocalPlacement(ft);
        }
        t.setHasChanged(false);
        forEachInCopyOrder(from, [&](const Component& c, bool behaviour, std::size_t slot) {
            // A template copy needs no path here, because the places of its components were
            // recorded when the template was built.
            if (!copyCtx.asWritten) return copyComponent(*o, c);
            b.ctx.at(behaviour ? "behaviours" : "components", [&] {
                b.ctx.at(std::to_string(slot), [&] { copyComponent(*o, c); });
            });
        });
        const auto& kids = ft.children();
        if (!copyCtx.asWritten) {
            for (auto& kid : kids) copyObject(*kid, o);
        } else if (!kids.empty()) {
            b.ctx.at("children", [&] {
                for (std::size_t i = 0; i < kids.size(); ++i)
                    b.ctx.at(std::to_string(i), [&] { copyObject(*kids[i], o); });
            });
        }
        return o;
    }

    // Moves each loadable field by the first route that works: the type's own copy, then plain
    // assignment for a template or a JSON round trip for a live original. Fields that are run-time
    // state keep the value a new component starts with.
    void copyComponent(Object& o, const Component& from) {
        const ClassInfo& info = from.classInfo();
        std::shared_ptr<Component> c = info.create();
        for (const FieldInfo& f : info.fields) {
            if (!f.loadable) continue;
            const std::size_t mark = copyCtx.fixups.size();
            if (f.copy && f.copy(*c, from, copyCtx)) continue;
            // A copy that gave up may have queued fixups first. They are dropped, so that the
            // field is not also changed later by the abandoned attempt.
            copyCtx.fixups.resize(mark);
            if (!copyCtx.asWritten) {
                // A template's own values, exactly as its file gave them (and
                // holding no reference: the template would not be copied then).
                f.assign(*c, from);
                continue;
            }
            // References become tokens through writeCtx, and reading them back queues fixups in
            // the Build's context. resolveReferences turns these into objects after the directly
            // copied ones.
            const json value = f.write(from, writeCtx);
            b.ctx.at(escapePointer(f.name), [&] { f.read(*c, value, b.ctx); });
        }
        if (!from.enabled()) c->setEnabled(false);
        o.addComponent(c, false);
        // The position in `made` must match the numbering in builtTemplate, which walks the tree
        // in the same order; instantiate uses it to find the copy of a recorded component.
        made.push_back(c.get());
        if (copyCtx.asWritten) b.loaded.push_back({c.get(), b.ctx.file, b.ctx.path});
    }

    // References: first those copied directly, then those read from JSON.
    void resolveReferences() {
        // Runs once all copies exist, so copyOf can answer for each object of the tree. Direct
        // copies have no JSON path, so an error is placed in the file with an empty path.
        for (auto& fix : copyCtx.fixups) {
            try {
                fix();
            } catch (const LoadError& e) {
                throw e.placedIn(b.ctx.file, "");
            }
        }
        copyCtx.fixups.clear();
        b.resolveFixups(0, [this](const std::string& ref, bool*) { return cloneReferent(ref, copies, outside); });
    }
};

// Builds a template into objects of its own, once per scene.
const BuiltTemplate& SceneBuilder::builtTemplate(Scene& scene, const Prefab& prefab) {
    // The cache belongs to the scene, so each scene builds a given template at most once through
    // it, and later calls return the kept build.
    TemplateCache& cache = scene.system<TemplateCache>();
    if (const BuiltTemplate* built = cache.find(prefab)) return *built;
    BuiltTemplate built;
    // The objects live in a scene of their own and stay out of the running one. finishComponents
    // is not called on this build, so its components never hear that they are loaded; only their
    // copies do.
    built.holder = std::make_unique<Scene>(engine_, "template " + prefab.name, -1);
    Build b(engine_, *built.holder, templates_);
    json object = prefab.object;
    if (!object.contains("name")) object["name"] = prefab.name;
    built.root = b.buildPrefab(prefab, object, nullptr);
    built.copyable = !b.uncopyableReference;
    // Maps each built component to its place in copy order. The order of b.loaded can differ from
    // that: an override may add children to an early object after its later siblings were built.
    // Storing the place beside each record lets the copies be told in the original loading order.
    std::unordered_map<const Component*, std::size_t> madeAt;
    std::function<void(const Object&)> list = [&](const Object& o) {
        // Visits the components in the order Copier makes them. A loadable field with neither copy
        // nor assign leaves no direct way to carry its value over, so one such field sends the
        // whole template through JSON.
        forEachInCopyOrder(o, [&](const Component& c, bool, std::size_t) {
            for (const FieldInfo& f : c.classInfo().fields)
                if (f.loadable && !f.copy && !f.assign) built.copyable = false;
            madeAt.emplace(&c, madeAt.size());
        });
        for (auto& c : o.transform().children()) list(*c);
    };
    list(*built.root);
    for (auto& l : b.loaded) built.loaded.push_back({madeAt.at(l.component), l.file, l.path});
    return cache.keep(prefab, std::move(built));
}

// Makes one instance of a template in `scene`, either from the cached build or from its JSON.
// Components are told they are loaded before the placement is applied and before the subtree joins
// the scene, so a load hook sees the placement from the template.
Object* SceneBuilder::instantiate(Scene& scene, const Prefab& prefab, const Placement& placement) {
    const BuiltTemplate& built = builtTemplate(scene, prefab);
    Build b(engine_, scene, templates_);
    Object* root = nullptr;
    try {
        if (built.copyable) {
            Build::Copier copier(b, *built.root, false);
            root = copier.copyObject(*built.root, placement.parent);
            copier.resolveReferences();
            // Each place recorded at build time becomes the component made for this instance,
            // while the file and path still point at the template's text. finishComponents can
            // then report errors as it would after a fresh build.
            for (auto& l : built.loaded) b.loaded.push_back({copier.made[l.made], l.file, l.path});
        } else {
            json object = prefab.object;
            if (!object.contains("name")) object["name"] = prefab.name;
            root = b.buildPrefab(prefab, object, placement.parent);
        }
        b.finishComponents();
    } catch (...) {
        if (root) {
            scene.destroy(root);
        }
        throw;
    }
    place(*root, placement);
    scene.joinSubtree(*root);
    // Sent last, when the instance has its placement and its final path and has joined the scene.
    engine_.events().emit("clone", {{"template", prefab.name}, {"object", root->path()}});
    return root;
}

// Writes an object and its subtree in the form buildObject reads. The rotation goes out as a
// quaternion, and empty lists are left out. How references are written is up to ctx.refToken.
json SceneBuilder::describe(const Object& o, const WriteContext& ctx) {
    json j = json::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    const Transform& t = o.transform();
    j["position"] = FieldTraits<Vec3>::write(t.localPosition(), ctx);
    j["quaternion"] = FieldTraits<Quat>::write(t.localRotation(), ctx);
    j["scale"] = FieldTraits<Vec3>::write(t.localScale(), ctx);
    json comps = json::array(), behaviours = json::array();
    for (auto& c : o.components()) {
        if (c->detached()) continue;
        const ClassInfo& info = c->classInfo();
        json cj = json::object();
        cj["type"] = info.name;
        if (!c->enabled()) cj["enabled"] = false;
        // Run-time fields are skipped, because readFields would refuse them when the description
        // is read back.
        for (auto& f : info.fields)
            if (f.loadable) cj[f.name] = f.write(*c, ctx);
        (info.behaviour ? behaviours : comps).push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    if (!behaviours.empty()) j["behaviours"] = std::move(behaviours);
    json kids = json::array();
    for (auto& c : t.children()) kids.push_back(describe(*c, ctx));
    if (!kids.empty()) j["children"] = std::move(kids);
    return j;
}

// Copies a live object, directly where possible and otherwise through a written description. The
// made-up file name gives errors something to point at, as a clone has no file of its own.
Object* SceneBuilder::clone(Scene& scene, const Object& original, const Placement& placement) {
    Build b(engine_, scene, templates_);
    b.ctx.file = "<clone of " + original.path() + ">";
    Object* root = nullptr;
    if (describesCleanly(original)) {
        Build::Copier copier(b, original, true);
        root = copier.copyObject(original, placement.parent);
        copier.resolveReferences();
    } else {
        root = cloneThroughJson(b, original, placement.parent);
    }
    b.finishComponents();
    // The copy took over local values, which count from the original's parent. With the parent at
    // x = 5 and the original at local x = 1, a parentless copy would land at 1 instead of 6. Only
    // position and rotation are corrected; the scale stays local. If either one is given in the
    // placement, neither is corrected here.
    if (!placement.parent && !placement.position && !placement.rotation) {
        // A copy without a parent keeps the original's world placement.
        root->transform().setPosition(original.transform().position());
        root->transform().setRotation(original.transform().rotation());
    }
    place(*root, placement);
    // A copy made while its scene is still loading (from a load hook that fills
    // the scene in) is part of the scene as loaded: it joins when the scene
    // starts, with everything else, and is no clone of the running game.
    if (!scene.activated()) return root;
    scene.joinSubtree(*root);
    // For a clone of a live object the "template" entry holds the original's path, where
    // instantiate puts the template's name.
    engine_.events().emit("clone", {{"template", original.path()}, {"object", root->path()}});
    return root;
}

Object* SceneBuilder::cloneThroughJson(Build& b, const Object& original, Object* parent) {
    // References inside the original become "@@k" (k-th object of the copy, depth
    // first); references outside it become "@&k" and keep pointing where they did.
    std::map<const Object*, int> inside;
    // Numbers the original depth first from 0. The walk over the finished copy further down must
    // visit objects in the same order, since a token is just an index into that list.
    std::function<void(const Object&)> number = [&](const Object& o) {
        const int k = static_cast<int>(inside.size());
        inside[&o] = k;
        for (auto& c : o.transform().children()) number(*c);
    };
    number(original);
    std::vector<Ref<Object>> outside;
    WriteContext wctx;
    wctx.refToken = [&](const Object* o) -> std::string {
        if (auto it = inside.find(o); it != inside.end()) return "@" + std::to_string(it->second);
        outside.push_back(Ref<Object>(const_cast<Object*>(o)));
        return "&" + std::to_string(outside.size() - 1);
    };
    // The description is complete before the first object is made, so the new objects cannot show
    // up in it.
    const json description = describe(original, wctx);

    Object* root = b.buildObject(description, parent);
    std::vector<Object*> copies;
    std::function<void(Object&)> list = [&](Object& o) {
        copies.push_back(&o);
        for (auto& c : o.transform().children()) list(*c);
    };
    list(*root);
    // `outside` was filled while the description was written and is read again here, so it has to
    // live until the fixups are resolved.
    b.resolveFixups(0, [&](const std::string& ref, bool*) { return cloneReferent(ref, copies, outside); });
    return root;
}

}  // namespace fb
