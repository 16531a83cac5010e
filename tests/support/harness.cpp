/*
 * Runs an Engine inside the test process and steps it by hand with a fixed time step. Action
 * methods turn their arguments into a TraceEvent and queue it in pending_; a hook at the start of
 * the next frame applies the batch in order, so an action has no effect until frames() runs. The
 * factories differ in where the scene comes from, and the lookups work on whichever scene is
 * current, so an Object reference must not be kept across a scene change. The event log and the
 * services belong to the engine and carry on through such changes.
 */
#include "tests/support/harness.hpp"

#include <stdexcept>

#include "engine/io/scene_builder.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/io/state_dump.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace fb::test {

// The prefs are filled before the services move into the engine, so a scene finds them from its
// start. The parameter is moved from at once, hence the reads from options_ in the body.
Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    EngineOptions eo;
    eo.width = options_.width;
    eo.height = options_.height;
    eo.seed = options_.seed;
    eo.scenesDir = options_.scenesDir;
    eo.keepEvents = true;
    eo.echoLog = false;
    Services s = Services::recording();
    // Decides which accessor works later: adverts() with the recording double, houseAdverts() with
    // this one.
    if (options_.houseAdverts) s.adverts = std::make_shared<HouseAdverts>();
    for (auto& [k, v] : options_.prefs) {
        if (auto* i = std::get_if<int>(&v)) s.prefs->setInt(k, *i);
        else s.prefs->setString(k, std::get<std::string>(v));
    }
    engine_ = std::make_unique<Engine>(eo, std::move(s));
    // The hook keeps a pointer to this harness, which must therefore stay at one address; the
    // factories hand out a unique_ptr. engine_ is declared after pending_ and so is destroyed
    // before the queue that the hook uses.
    engine_->setFrameStartHook([this] {
        // The batch is taken out first, so an action queued while it is being applied waits for
        // the next frame and cannot disturb the loop. A moved-from vector has no specified
        // content, hence the clear().
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& e : due) applyTraceEvent(*engine_, e);
    });
}

std::unique_ptr<Harness> Harness::scene(const std::string& name, HarnessOptions options) {
    auto h = std::make_unique<Harness>(std::move(options));
    h->engine().loader().loadNow(name);
    return h;
}

std::unique_ptr<Harness> Harness::json(const std::string& sceneJson, HarnessOptions options) {
    auto h = std::make_unique<Harness>(std::move(options));
    Engine& e = h->engine();
    SceneBuilder builder(e, [&e](const std::string& t) { return e.loader().requireTemplate(t); });
    e.setScene(builder.buildScene(nlohmann::json::parse(sceneJson), "test.json", "test", -1));
    return h;
}

std::unique_ptr<Harness> Harness::build(const std::function<void(Scene&)>& fn, HarnessOptions options) {
    auto h = std::make_unique<Harness>(std::move(options));
    auto s = std::make_unique<Scene>(h->engine(), "test", -1);
    // The engine does not hold the scene yet, so fn must work on its argument; Harness::scene()
    // would throw at this point.
    fn(*s);
    h->engine().setScene(std::move(s));
    return h;
}

Scene& Harness::scene() {
    if (!engine_->scene()) throw std::runtime_error("no scene is loaded");
    return *engine_->scene();
}

// Queued actions take effect in the first of the n frames. At the default step of 1/60 s, 18
// frames make 0.3 s; an n of 0 or less runs nothing and leaves the queue as it is.
void Harness::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(options_.dt);
}

void Harness::act(TraceEvent e) {
    e.jsonPath = "/harness";
    pending_.push_back(std::move(e));
}

namespace {
// One trace event aimed at a point or at an object's screen point.
TraceEvent event(TraceEvent::Kind k, int id = 0, std::string mouse = "") {
    TraceEvent e;
    e.kind = k;
    e.id = id;
    e.mouse = std::move(mouse);
    return e;
}
TraceEvent at(TraceEvent e, Vec2 p) {
    e.point = p;
    return e;
}
// Stores the path without looking it up, so a wrong path goes unnoticed when the action is queued.
TraceEvent at(TraceEvent e, const std::string& path) {
    e.object = path;
    return e;
}
}  // namespace

void Harness::fingerDown(int id, Vec2 p) { act(at(event(TraceEvent::Kind::Down, id), p)); }
void Harness::fingerDown(int id, const std::string& path) { act(at(event(TraceEvent::Kind::Down, id), path)); }
void Harness::fingerMove(int id, Vec2 p) { act(at(event(TraceEvent::Kind::Move, id), p)); }
void Harness::fingerMove(int id, const std::string& path) { act(at(event(TraceEvent::Kind::Move, id), path)); }
void Harness::fingerUp(int id) { act(event(TraceEvent::Kind::Up, id)); }
void Harness::mouseDown(Vec2 p) { act(at(event(TraceEvent::Kind::Mouse, 0, "down"), p)); }
void Harness::mouseDown(const std::string& path) { act(at(event(TraceEvent::Kind::Mouse, 0, "down"), path)); }
void Harness::mouseMove(Vec2 p) { act(at(event(TraceEvent::Kind::Mouse, 0, "move"), p)); }
void Harness::mouseUp() { act(event(TraceEvent::Kind::Mouse, 0, "up")); }
// The notches travel in the event's value field, which slider() uses for its value and dial() for
// its angle; the kind tells them apart.
void Harness::wheel(Vec2 p, double notches) {
    TraceEvent e = at(event(TraceEvent::Kind::Wheel), p);
    e.value = notches;
    act(e);
}
void Harness::click(const std::string& path) { act(at(event(TraceEvent::Kind::Click), path)); }
void Harness::press(const std::string& path) { act(at(event(TraceEvent::Kind::Press), path)); }
void Harness::release(const std::string& path) { act(at(event(TraceEvent::Kind::Release), path)); }
void Harness::slider(const std::string& path, double value) {
    TraceEvent e = at(event(TraceEvent::Kind::Slider), path);
    e.value = value;
    act(e);
}
void Harness::dial(const std::string& path, double angle) {
    TraceEvent e = at(event(TraceEvent::Kind::Dial), path);
    e.value = angle;
    act(e);
}
void Harness::call(const std::string& behaviour, const std::string& method, nlohmann::json arg,
                   const std::string& objectPath) {
    TraceEvent e;
    e.kind = TraceEvent::Kind::Call;
    e.behaviour = behaviour;
    e.method = method;
    e.arg = std::move(arg);
    e.object = objectPath;
    act(e);
}

// Null does not tell an absent object from an ambiguous path; object() separates the two in its
// message. Both throw when no scene is loaded.
Object* Harness::tryObject(const std::string& path) { return scene().findPath(path); }

Object& Harness::object(const std::string& path) {
    bool ambiguous = false;
    Object* o = scene().findPath(path, &ambiguous);
    if (!o) throw std::runtime_error(ambiguous ? "\"" + path + "\" is ambiguous" : "no object \"" + path + "\"");
    return *o;
}

Vec2 Harness::screenPoint(const std::string& path) {
    try {
        return screenPointOf(*engine_, path);
    } catch (const fb::LoadError& e) {
        // Passes on the fault text alone, as the same exception type that object() throws.
        throw std::runtime_error(e.fault());
    }
}

// Returns a copy, so a list taken earlier does not grow as further frames run.
std::vector<nlohmann::json> Harness::events(const std::string& kind) const { return engine_->events().ofKind(kind); }

std::vector<std::string> Harness::logLines() const {
    std::vector<std::string> out;
    for (auto& e : events("log")) out.push_back(e["text"].get<std::string>());
    return out;
}

// These casts are to references, so asking for a type that the engine was not given throws
// std::bad_cast rather than returning null.
RecordingHaptics& Harness::haptics() { return dynamic_cast<RecordingHaptics&>(*engine_->services().haptics); }
RecordingAdverts& Harness::adverts() { return dynamic_cast<RecordingAdverts&>(*engine_->services().adverts); }
HouseAdverts& Harness::houseAdverts() { return dynamic_cast<HouseAdverts&>(*engine_->services().adverts); }
RecordingLinks& Harness::links() { return dynamic_cast<RecordingLinks&>(*engine_->services().links); }

nlohmann::json Harness::dump() { return dumpState(*engine_); }

std::size_t Harness::objectCount() {
    std::size_t n = 0;
    scene().forEach([&](Object&) { ++n; });
    return n;
}

std::size_t Harness::liveObjectCount() {
    std::size_t n = 0;
    // Adds 1 for an object that is not waiting to be destroyed and 0 for one that is, so
    // objectCount() minus this is the number still waiting.
    scene().forEach([&](Object& o) { n += !o.destroyPending(); });
    return n;
}

// Takes the first component whose class name matches; if that one lacks the field it throws
// without trying a later component of the same type.
nlohmann::json Harness::fieldJson(const std::string& path, const std::string& type, const std::string& field) {
    for (auto& c : object(path).components()) {
        const ClassInfo& info = c->classInfo();
        if (info.name != type) continue;
        const FieldInfo* f = info.field(field);
        if (!f) throw std::runtime_error(type + " has no field \"" + field + "\"");
        return f->write(*c, WriteContext{});
    }
    throw std::runtime_error("no " + type + " on \"" + path + "\"");
}

}  // namespace fb::test
