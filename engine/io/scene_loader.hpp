#pragma once
// Scene files by name and build index, templates by name, and the scene
// requests that behaviours make.
//
// Scene files are scenes/NAME.json, templates scenes/templates/NAME.json,
// and scenes/build.json lists the build order (index 0: the menu). Names are
// letters, digits, '_' and '-' only, so no name reaches outside scenes/.
// An immediate load applies at the end of the frame that asks for it; an
// asynchronous one at the end of the next frame. The new scene replaces the old.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/prefab.hpp"

namespace fb {

class Engine;
class Scene;

class SceneLoader {
public:
    SceneLoader(Engine& engine, std::string scenesDir);

    const std::string& scenesDir() const { return dir_; }
    // Throws LoadError when build.json is missing or malformed.
    const std::vector<std::string>& buildList();
    int buildIndexOf(const std::string& name);
    bool isValidName(const std::string& name) const;
    // The files beside the scenes that are no scenes: "build" (the build order)
    // and "catalogue" (the menu's catalogue).
    static bool isReservedName(const std::string& name);
    std::string scenePath(const std::string& name) const;
    // Every scene file in scenes/ (sorted by name).
    std::vector<std::string> sceneFiles() const;
    std::vector<std::string> templateFiles() const;

    // Reads and builds a scene without activating it. Throws LoadError.
    std::unique_ptr<Scene> build(const std::string& name);
    // Builds, activates and switches to it now (the app's first scene, tests).
    void loadNow(const std::string& name);

    // ---- requests from behaviours --------------------------------------------
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    void loadSceneAsync(const std::string& name);
    void loadSceneAsync(int buildIndex);
    std::string activeSceneName() const;
    int activeSceneIndex() const;

    // A template by name; null (with a log line) when there is none.
    PrefabRef loadTemplate(const std::string& name);
    // Throws LoadError instead of returning null.
    PrefabRef requireTemplate(const std::string& name);

    // End of the frame: applies a request that is due.
    void processPending();
    bool hasPending() const { return !pending_.empty(); }

private:
    struct Request {
        std::optional<std::string> name;
        int index = -1;
        std::uint64_t dueFrame;
    };
    void request(std::optional<std::string> name, int index, bool async);

    Engine& engine_;
    std::string dir_;
    std::optional<std::vector<std::string>> buildList_;
    std::map<std::string, PrefabRef> templates_;
    std::vector<Request> pending_;
};

}  // namespace fb
