/*
 * Resolves scene and template names to JSON files, checks them, and hands a scene's parsed
 * document to a SceneBuilder, whose template lookups come back to requireTemplate. Scene requests
 * are queued with a due frame, and processPending turns the last due one into a build and a scene
 * switch. The build order and the templates are cached after their first successful read, so later
 * edits to those files go unnoticed by this loader, while scene files are read afresh for each
 * build. A new scene is complete before the engine receives it, so a LoadError during the build
 * leaves the current one in place.
 */
#include "engine/io/scene_loader.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/app/engine.hpp"
#include "engine/core/error.hpp"
#include "engine/io/json_file.hpp"
#include "engine/io/scene_builder.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/sprite.hpp"

namespace fb {

namespace fs = std::filesystem;

SceneLoader::SceneLoader(Engine& engine, std::string scenesDir) : engine_(engine), dir_(std::move(scenesDir)) {}

// An empty name needs its own test because all_of is true for an empty range. Neither '.' nor '/'
// passes, so scenePath can join a name to the folder without leaving it.
bool SceneLoader::isValidName(const std::string& name) const {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool SceneLoader::isReservedName(const std::string& name) { return name == "build" || name == "catalogue"; }

namespace {
// Expects a name that isReservedName accepted: whatever is not "build" gets the catalogue wording,
// so a further reserved name needs its own case here.
std::string reservedNameFault(const std::string& name) {
    return "\"" + name + "\" names " + (name == "build" ? "the build order (build.json)" : "the menu's catalogue") +
           ", not a scene";
}
}  // namespace

std::string SceneLoader::scenePath(const std::string& name) const { return dir_ + "/" + name + ".json"; }

// Collects into a local list and stores it last, so a throw part-way leaves buildList_ unset and
// the next call reads the file again. Once stored, the list is not replaced, which keeps returned
// references good as long as the loader lives.
const std::vector<std::string>& SceneLoader::buildList() {
    if (buildList_) return *buildList_;
    const std::string file = dir_ + "/build.json";
    const nlohmann::json j = readJsonFile(file);
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError(file, "", "expected {\"scenes\": [names…]}");
    for (auto& [k, v] : j.items())
        if (k != "scenes") throw LoadError(file, "/" + k, "unknown key \"" + k + "\"");
    std::vector<std::string> list;
    for (std::size_t i = 0; i < j["scenes"].size(); ++i) {
        const auto& e = j["scenes"][i];
        const std::string path = "/scenes/" + std::to_string(i);
        if (!e.is_string() || !isValidName(e.get<std::string>()))
            throw LoadError(file, path, "expected a scene name (letters, digits, '_' or '-')");
        if (isReservedName(e.get<std::string>())) throw LoadError(file, path, reservedNameFault(e.get<std::string>()));
        // A scene has one index: buildIndexOf would find just the first of two entries.
        if (std::find(list.begin(), list.end(), e.get<std::string>()) != list.end())
            throw LoadError(file, path, "scene \"" + e.get<std::string>() + "\" is listed twice");
        // build() consults this list too, so a single entry without a file stops every scene from
        // being built, not just the missing one.
        if (!fs::exists(scenePath(e.get<std::string>())))
            throw LoadError(file, path, "no scene file for \"" + e.get<std::string>() + "\"");
        list.push_back(e.get<std::string>());
    }
    buildList_ = std::move(list);
    return *buildList_;
}

int SceneLoader::buildIndexOf(const std::string& name) {
    const auto& list = buildList();
    auto it = std::find(list.begin(), list.end(), name);
    // With ["menu", "level1"], "level1" gives 1 and an unlisted name gives -1.
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

std::vector<std::string> SceneLoader::sceneFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload, a folder that cannot be opened gives an empty list instead of
    // an exception. Directory order is unspecified, hence the sort below.
    for (auto& e : fs::directory_iterator(dir_, ec))
        if (e.is_regular_file() && e.path().extension() == ".json" && !isReservedName(e.path().stem().string()))
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> SceneLoader::templateFiles() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir_ + "/templates", ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Hands out the same Prefab for a name on each call, which matters because TemplateCache finds
// built templates by the Prefab's address. Failures are not cached, so a template file added or
// repaired later is picked up by the next call.
PrefabRef SceneLoader::requireTemplate(const std::string& name) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    if (!isValidName(name))
        throw LoadError::unplaced("", "\"" + name + "\" is not a template name (letters, digits, '_' or '-')");
    const std::string file = dir_ + "/templates/" + name + ".json";
    if (!fs::exists(file)) throw LoadError(file, "", "no template named \"" + name + "\"");
    auto p = std::make_shared<Prefab>();
    p->name = name;
    p->file = file;
    p->object = readJsonFile(file);
    if (!p->object.is_object()) throw LoadError(file, "", "a template file holds one object description");
    templates_[name] = p;
    return p;
}

PrefabRef SceneLoader::loadTemplate(const std::string& name) {
    try {
        return requireTemplate(name);
    } catch (const LoadError& e) {
        engine_.log(std::string("template not loaded: ") + e.what());
        return nullptr;
    }
}

namespace {

// Every string of a scene file that names a picture in the sprite folders.
void collectPictureNames(const nlohmann::json& j, SpriteLibrary& sprites, std::vector<std::string>& out) {
    // Iterating a JSON object yields its values, so keys are not considered. A picture named twice
    // is listed twice. A template appears in the scene document by name alone, so pictures named
    // inside its own file are not collected.
    if (j.is_string()) {
        if (const auto& s = j.get_ref<const std::string&>(); sprites.hasPictureFile(s)) out.push_back(s);
    } else if (j.is_structured()) {
        for (const nlohmann::json& v : j) collectPictureNames(v, sprites, out);
    }
}

}  // namespace

std::unique_ptr<Scene> SceneLoader::build(const std::string& name) {
    if (!isValidName(name))
        throw LoadError::unplaced("", "\"" + name + "\" is not a scene name (letters, digits, '_' or '-')");
    if (isReservedName(name)) throw LoadError(scenePath(name), "", reservedNameFault(name));
    const std::string file = scenePath(name);
    if (!fs::exists(file)) throw LoadError(file, "", "no scene named \"" + name + "\"");
    const nlohmann::json doc = readJsonFile(file);
    int index = -1;
    // Without build.json the index stays -1, the same as for a scene the list leaves out; a
    // malformed build.json makes the build throw.
    if (fs::exists(dir_ + "/build.json")) index = buildIndexOf(name);
    // The pictures a scene names are decoded side by side before it is built, not one by one as its
    // fields are read (a menu's banners and cards).
    std::vector<std::string> pictures;
    collectPictureNames(doc, SpriteLibrary::instance(), pictures);
    SpriteLibrary::instance().prefetch(pictures);
    SceneBuilder builder(engine_, [this](const std::string& t) -> PrefabRef {
        // A template that cannot be read is an error of the file that uses it.
        return requireTemplate(t);
    });
    return builder.buildScene(doc, file, name, index);
}

void SceneLoader::loadNow(const std::string& name) {
    auto scene = build(name);
    engine_.setScene(std::move(scene));
}

// Neither the name nor the index is checked here; a bad one shows up when processPending reaches
// it. The event therefore reports the request, not a successful load.
void SceneLoader::request(std::optional<std::string> name, int index, bool async) {
    nlohmann::json fields = {{"async", async}};
    if (name) fields["name"] = *name;
    else fields["index"] = index;
    engine_.events().emit("scene.request", fields);
    // A request made at frame 10 is due at 10 if immediate and at 11 if asynchronous. The name is
    // moved from here, so the event fields above have to copy it first.
    pending_.push_back({std::move(name), index, engine_.frameCount() + (async ? 1 : 0)});
}

void SceneLoader::loadScene(const std::string& name) { request(name, -1, false); }
void SceneLoader::loadScene(int buildIndex) { request(std::nullopt, buildIndex, false); }
void SceneLoader::loadSceneAsync(const std::string& name) { request(name, -1, true); }
void SceneLoader::loadSceneAsync(int buildIndex) { request(std::nullopt, buildIndex, true); }

std::string SceneLoader::activeSceneName() const {
    return engine_.scene() ? engine_.scene()->name() : std::string();
}

int SceneLoader::activeSceneIndex() const { return engine_.scene() ? engine_.scene()->buildIndex() : -1; }

void SceneLoader::processPending() {
    // Of the requests due now, the last one wins; later ones wait their turn.
    std::optional<Request> due;
    std::vector<Request> later;
    for (auto& r : pending_) {
        // If A and B are both due, B overwrites A, and A is dropped for good even when B then
        // fails to load.
        if (r.dueFrame <= engine_.frameCount()) due = r;
        else later.push_back(r);
    }
    // The queue is replaced before anything is built, so a request that fails is not tried again
    // on the next frame.
    pending_ = std::move(later);
    if (!due) return;

    std::string name;
    if (due->name) {
        name = *due->name;
    } else {
        const auto& list = buildList();
        // The index is compared as a signed number before the cast below, because -1 cast to
        // size_t would become a huge subscript.
        if (due->index < 0 || due->index >= static_cast<int>(list.size())) {
            engine_.log("scene not loaded: no scene at build index " + std::to_string(due->index));
            return;
        }
        name = list[static_cast<std::size_t>(due->index)];
    }
    std::unique_ptr<Scene> scene;
    try {
        scene = build(name);
    } catch (const LoadError& e) {
        // The running scene stays as it is.
        engine_.log(std::string("scene not loaded: ") + e.what());
        return;
    }
    engine_.setScene(std::move(scene));
}

}  // namespace fb
