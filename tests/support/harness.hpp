#pragma once
// The test harness: the same engine, scene loader, trace actions and frame
// loop as the headless run, with recording services and short ways to act
// and look.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/scene/scene.hpp"

namespace fb::test {

struct HarnessOptions {
    float dt = 1.0f / 60.0f;
    int width = 1080, height = 1920;
    std::uint64_t seed = 1;
    std::string scenesDir;  // empty: the project's scenes/
    // The desktop house adverts (cards the UI shows) instead of the recording double.
    bool houseAdverts = false;
    // Prefs the run starts with (the store is in memory).
    std::vector<std::pair<std::string, PrefsStore::Value>> prefs;
};

class Harness {
public:
    // Loads scenes/NAME.json from the source tree.
    static std::unique_ptr<Harness> scene(const std::string& name, HarnessOptions options = {});
    // Builds a scene from JSON text (a scene file's content).
    static std::unique_ptr<Harness> json(const std::string& sceneJson, HarnessOptions options = {});
    // Builds a scene in code: `build` makes the objects of a scene before it starts.
    static std::unique_ptr<Harness> build(const std::function<void(Scene&)>& build, HarnessOptions options = {});

    explicit Harness(HarnessOptions options);

    Engine& engine() { return *engine_; }
    Scene& scene();
    void frames(int n = 1);
    float dt() const { return options_.dt; }

    // Actions, carried out at the start of the next frame, as a trace's are.
    void fingerDown(int id, Vec2 p);
    void fingerDown(int id, const std::string& objectPath);
    void fingerMove(int id, Vec2 p);
    void fingerMove(int id, const std::string& objectPath);
    void fingerUp(int id);
    void mouseDown(Vec2 p);
    void mouseDown(const std::string& objectPath);
    void mouseMove(Vec2 p);
    void mouseUp();
    // The mouse wheel turns at that point (notches; below 0 towards the player: a list scrolls down).
    void wheel(Vec2 p, double notches);
    void click(const std::string& buttonPath);
    // Holds a button down from the next frame until release() of it.
    void press(const std::string& buttonPath);
    void release(const std::string& buttonPath);
    void slider(const std::string& sliderPath, double value);
    void dial(const std::string& dialPath, double angle);
    void call(const std::string& behaviour, const std::string& method, nlohmann::json arg = nullptr,
              const std::string& objectPath = "");

    // Looking.
    Object& object(const std::string& path);  // fails the test when absent
    Object* tryObject(const std::string& path);
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).get<T>();
        if (!c) throw std::runtime_error("\"" + path + "\" has no such component");
        return *c;
    }
    // One field of a behaviour on an object, as the state dump writes it (run-time state included;
    // references as "@path"), without building the whole dump. Throws when the object has no
    // such behaviour or the behaviour no such field.
    nlohmann::json fieldJson(const std::string& path, const std::string& type, const std::string& field);
    template <class T>
    T field(const std::string& path, const std::string& type, const std::string& name) {
        return fieldJson(path, type, name).template get<T>();
    }
    Vec2 screenPoint(const std::string& objectPath);
    std::vector<nlohmann::json> events(const std::string& kind) const;
    std::size_t count(const std::string& kind) const { return events(kind).size(); }
    std::vector<std::string> logLines() const;
    PrefsStore& prefs() { return engine_->prefs(); }
    RecordingHaptics& haptics();
    RecordingAdverts& adverts();
    HouseAdverts& houseAdverts();
    RecordingLinks& links();
    nlohmann::json dump();
    // Every object of the scene, and those of them not destroyed this frame
    // (bounded-play checks).
    std::size_t objectCount();
    std::size_t liveObjectCount();

private:
    void act(TraceEvent e);
    std::vector<TraceEvent> pending_;
    HarnessOptions options_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace fb::test
