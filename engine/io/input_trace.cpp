/*
 * Reads a JSON list of timed input events, checks it strictly and plays it into a running engine.
 * parseInputTrace() makes one TraceEvent per entry, each keeping its JSON path; TracePlayer splits
 * them into a frame queue and a time queue, and feed() applies whatever has come due.
 * applyTraceEvent() passes pointer events to Input, hands widget actions to handlers registered by
 * kind, and carries out loads and method calls itself. Pointer events only join Input's queue, so
 * they take effect at the next Input::snapshot(). Errors met during playback start without a place
 * and get the file and event path on the way out.
 */
#include "engine/io/input_trace.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/core/error.hpp"
#include "engine/io/json_file.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

using json = nlohmann::json;

namespace {

// A function-local static is built on first use, so registering a handler works even during static
// initialisation of another source file.
std::map<TraceEvent::Kind, TraceActionHandler>& handlers() {
    static std::map<TraceEvent::Kind, TraceActionHandler> h;
    return h;
}

// Two values at this limit multiply to 1e12, far inside a float's range of about 3.4e38.
constexpr double kLargestValue = 1e6;

// The helpers take the path of the enclosing object. A missing key is reported at that path, since
// there is nothing deeper to point to; a wrong value is reported at the path plus the key.
struct Parser {
    std::string file;
    [[noreturn]] void fail(const std::string& path, const std::string& fault) const { throw LoadError(file, path, fault); }

    double number(const json& j, const std::string& key, const std::string& path) const {
        if (!j.contains(key)) fail(path, "missing \"" + key + "\"");
        if (!j[key].is_number()) fail(path + "/" + key, "expected a number");
        return j[key].get<double>();
    }
    // Screen points, slider values and dial angles: far beyond any screen, yet
    // small enough that no sum or product of them overflows into inf or NaN.
    double bounded(const json& j, const std::string& key, const std::string& path) const {
        const double v = number(j, key, path);
        // NaN compares false with the limit, so finiteness needs its own test.
        if (!std::isfinite(v) || std::fabs(v) > kLargestValue)
            fail(path + "/" + key, "expected a number from -1000000 to 1000000");
        return v;
    }
    std::string string(const json& j, const std::string& key, const std::string& path) const {
        if (!j.contains(key)) fail(path, "missing \"" + key + "\"");
        if (!j[key].is_string() || j[key].get<std::string>().empty()) fail(path + "/" + key, "expected a non-empty string");
        return j[key].get<std::string>();
    }
    // Unknown keys are errors rather than ignored, so a misspelt optional key such as "objct"
    // cannot silently change what an event does.
    void keys(const json& j, std::initializer_list<const char*> allowed, const std::string& path) const {
        for (auto& item : j.items()) {
            const std::string& k = item.key();
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
                fail(path + "/" + k, "unknown key \"" + k + "\"");
        }
    }

    // A finger action: {"id": N, "x": …, "y": …} or {"id": N, "object": "Path"}.
    void finger(TraceEvent& e, const json& j, const std::string& path, bool needsPoint) const {
        if (!j.is_object()) fail(path, "expected {\"id\": N, …}");
        keys(j, {"id", "x", "y", "object"}, path);
        if (j.contains("id")) {
            if (!j["id"].is_number_integer()) fail(path + "/id", "expected a finger number");
            // Read wide and range-checked before narrowing: 4294967296 cast straight to a 32-bit
            // int would become 0 and pass as a finger.
            const auto id = j["id"].get<long long>();
            if (id < 0 || id > 9) fail(path + "/id", "finger ids run from 0 to 9");
            e.id = static_cast<int>(id);
        }
        // One coordinate is enough to choose the point form, so {"x": 5} fails for its missing "y"
        // instead of being taken as an action without a place.
        const bool hasXY = j.contains("x") || j.contains("y");
        if (hasXY && j.contains("object")) fail(path, "give either x and y or an object, not both");
        if (hasXY) e.point = Vec2(bounded(j, "x", path), bounded(j, "y", path));
        else if (j.contains("object")) e.object = string(j, "object", path);
        else if (needsPoint) fail(path, "needs x and y, or an object");
    }
};

}  // namespace

// The first fault throws, so a caller gets either the whole trace or none of it. Events are kept
// in file order, which TracePlayer later relies on to break ties.
InputTrace parseInputTrace(const std::string& text, const std::string& file) {
    const json doc = parseJsonText(text, file);
    Parser p{file};
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array())
        p.fail("", "expected {\"events\": [ … ]}");
    p.keys(doc, {"events"}, "");
    InputTrace trace;
    trace.file = file;
    const json& list = doc["events"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "/events/" + std::to_string(i);
        const json& j = list[i];
        if (!j.is_object()) p.fail(path, "expected an event object");
        TraceEvent e;
        e.jsonPath = path;
        // Equal answers mean both keys or neither, so one comparison refuses both cases.
        if (j.contains("frame") == j.contains("t")) p.fail(path, "give exactly one of \"frame\" and \"t\"");
        if (j.contains("frame")) {
            // A value above the signed 64-bit range wraps to a negative one here and is refused
            // too: 18446744073709551615 reads as -1.
            if (!j["frame"].is_number_integer() || j["frame"].get<long long>() < 0)
                p.fail(path + "/frame", "expected a frame number (0 or more)");
            e.frame = j["frame"].get<std::uint64_t>();
        } else {
            const double t = p.number(j, "t", path);
            // Written as !(t >= 0) because NaN fails every comparison; t < 0 would let it through.
            if (!(t >= 0) || t > 1e7) p.fail(path + "/t", "expected a time in seconds (0 or more)");
            e.t = t;
        }
        static const std::vector<std::pair<const char*, TraceEvent::Kind>> actions = {
            {"down", TraceEvent::Kind::Down},     {"move", TraceEvent::Kind::Move},
            {"up", TraceEvent::Kind::Up},         {"cancel", TraceEvent::Kind::Cancel},
            {"mouse", TraceEvent::Kind::Mouse},   {"wheel", TraceEvent::Kind::Wheel},
            {"click", TraceEvent::Kind::Click},
            {"press", TraceEvent::Kind::Press},   {"release", TraceEvent::Kind::Release},
            {"slider", TraceEvent::Kind::Slider}, {"dial", TraceEvent::Kind::Dial},
            {"call", TraceEvent::Kind::Call},     {"load", TraceEvent::Kind::Load},
        };
        // The scan does not stop at the first match. Counting through the whole table is what
        // exposes an event holding two actions, which would otherwise run as whichever came first
        // in the table.
        int found = 0;
        for (auto& [name, kind] : actions)
            if (j.contains(name)) {
                ++found;
                e.kind = kind;
            }
        if (found != 1)
            p.fail(path, "needs exactly one action: down, move, up, cancel, mouse, wheel, click, press, release, "
                         "slider, dial, call or load");
        // Each kind lists its own keys, so "value" is accepted beside "slider" but not beside
        // "click". Both "frame" and "t" can stand in every list because the check above has
        // already refused an event with both.
        switch (e.kind) {
            case TraceEvent::Kind::Down:
                p.keys(j, {"frame", "t", "down"}, path);
                p.finger(e, j["down"], path + "/down", true);
                break;
            case TraceEvent::Kind::Move:
                p.keys(j, {"frame", "t", "move"}, path);
                p.finger(e, j["move"], path + "/move", true);
                break;
            case TraceEvent::Kind::Up:
                p.keys(j, {"frame", "t", "up"}, path);
                // A lift needs no place: without one the finger ends where it last was. A place
                // given here is applied as a move before the lift.
                p.finger(e, j["up"], path + "/up", false);
                break;
            case TraceEvent::Kind::Cancel:
                p.keys(j, {"frame", "t", "cancel"}, path);
                p.finger(e, j["cancel"], path + "/cancel", false);
                break;
            case TraceEvent::Kind::Mouse: {
                // Unlike the finger actions, the mouse keeps its coordinates beside the action key
                // rather than in a nested object, because "mouse" itself holds the word down, up
                // or move.
                p.keys(j, {"frame", "t", "mouse", "x", "y", "object"}, path);
                e.mouse = p.string(j, "mouse", path);
                if (e.mouse != "down" && e.mouse != "up" && e.mouse != "move")
                    p.fail(path + "/mouse", "expected \"down\", \"up\" or \"move\"");
                if (j.contains("object")) e.object = p.string(j, "object", path);
                else if (j.contains("x") || j.contains("y"))
                    e.point = Vec2(p.bounded(j, "x", path), p.bounded(j, "y", path));
                else if (e.mouse != "up") p.fail(path, "needs x and y, or an object");
                break;
            }
            case TraceEvent::Kind::Wheel:
                p.keys(j, {"frame", "t", "wheel", "x", "y", "object"}, path);
                // The action key's own value is the amount to turn. The place is optional; without
                // it the wheel turns wherever the pointer already is.
                e.value = p.number(j, "wheel", path);
                if (j.contains("object")) e.object = p.string(j, "object", path);
                else if (j.contains("x") || j.contains("y")) e.point = Vec2(p.number(j, "x", path), p.number(j, "y", path));
                break;
            case TraceEvent::Kind::Click:
                p.keys(j, {"frame", "t", "click"}, path);
                e.object = p.string(j, "click", path);
                break;
            case TraceEvent::Kind::Press:
                p.keys(j, {"frame", "t", "press"}, path);
                e.object = p.string(j, "press", path);
                break;
            case TraceEvent::Kind::Release:
                p.keys(j, {"frame", "t", "release"}, path);
                e.object = p.string(j, "release", path);
                break;
            case TraceEvent::Kind::Slider:
                p.keys(j, {"frame", "t", "slider", "value"}, path);
                e.object = p.string(j, "slider", path);
                e.value = p.bounded(j, "value", path);
                break;
            case TraceEvent::Kind::Dial:
                p.keys(j, {"frame", "t", "dial", "angle"}, path);
                e.object = p.string(j, "dial", path);
                e.value = p.bounded(j, "angle", path);
                break;
            case TraceEvent::Kind::Load:
                p.keys(j, {"frame", "t", "load"}, path);
                // The object field carries the scene name for this kind. Whether such a scene
                // exists is checked only when the event is applied.
                e.object = p.string(j, "load", path);
                break;
            case TraceEvent::Kind::Call: {
                p.keys(j, {"frame", "t", "call"}, path);
                const json& c = j["call"];
                const std::string cp = path + "/call";
                if (!c.is_object()) p.fail(cp, "expected {\"behaviour\": …, \"method\": …}");
                p.keys(c, {"object", "behaviour", "method", "arg"}, cp);
                // Without an object, playback searches the scene for the first active object that
                // carries the behaviour.
                if (c.contains("object")) e.object = p.string(c, "object", cp);
                e.behaviour = p.string(c, "behaviour", cp);
                e.method = p.string(c, "method", cp);
                if (c.contains("arg")) {
                    const json& a = c["arg"];
                    if (!(a.is_null() || a.is_number() || a.is_string() || a.is_boolean()))
                        p.fail(cp + "/arg", "an argument is a number, a string, a bool or null");
                    // Methods take an int or a float: the number must be one.
                    if (a.is_number_integer() &&
                        (a.is_number_unsigned() ? a.get<std::uint64_t>() > std::uint64_t(INT_MAX)
                                                : a.get<std::int64_t>() < INT_MIN || a.get<std::int64_t>() > INT_MAX))
                        p.fail(cp + "/arg", "an integer argument lies in the 32-bit range");
                    // The tighter limit covers only numbers written as floats: 2500000 passes as
                    // an integer above, while 2500000.0 is refused here.
                    if (a.is_number_float() && (!std::isfinite(a.get<double>()) || std::fabs(a.get<double>()) > kLargestValue))
                        p.fail(cp + "/arg", "a number argument lies from -1000000 to 1000000");
                    e.arg = a;
                }
                break;
            }
        }
        trace.events.push_back(std::move(e));
    }
    return trace;
}

json traceEventToJson(const TraceEvent& e) {
    json j = json::object();
    // The frame wins when it is set; an event with neither frame nor time is written as t = 0.
    if (e.frame) j["frame"] = *e.frame;
    else j["t"] = e.t.value_or(0.0);
    auto finger = [&](bool withPlace) {
        json f = {{"id", e.id}};
        // A point takes precedence over an object, so the two are never written together, a
        // mixture the parser refuses. With neither, only the id is written.
        if (withPlace && e.point) {
            f["x"] = e.point->x;
            f["y"] = e.point->y;
        } else if (withPlace && !e.object.empty()) {
            f["object"] = e.object;
        }
        return f;
    };
    switch (e.kind) {
        case TraceEvent::Kind::Down: j["down"] = finger(true); break;
        case TraceEvent::Kind::Move: j["move"] = finger(true); break;
        case TraceEvent::Kind::Up: j["up"] = finger(true); break;
        case TraceEvent::Kind::Cancel: j["cancel"] = finger(false); break;
        case TraceEvent::Kind::Mouse:
            j["mouse"] = e.mouse;
            if (e.point) {
                j["x"] = e.point->x;
                j["y"] = e.point->y;
            } else if (!e.object.empty()) {
                j["object"] = e.object;
            }
            break;
        case TraceEvent::Kind::Click: j["click"] = e.object; break;
        case TraceEvent::Kind::Slider:
            j["slider"] = e.object;
            j["value"] = e.value;
            break;
        case TraceEvent::Kind::Dial:
            j["dial"] = e.object;
            j["angle"] = e.value;
            break;
        case TraceEvent::Kind::Call: {
            json c = {{"behaviour", e.behaviour}, {"method", e.method}};
            // Left out when empty because the parser refuses an empty "object" string, whereas a
            // missing one is valid.
            if (!e.object.empty()) c["object"] = e.object;
            if (!e.arg.is_null()) c["arg"] = e.arg;
            j["call"] = c;
            break;
        }
        case TraceEvent::Kind::Load: j["load"] = e.object; break;
    }
    return j;
}

// The path is passed twice: once to find the text and once as the file name that error messages
// show.
InputTrace readInputTrace(const std::string& path) { return parseInputTrace(readTextFile(path), path); }

// There is one handler per kind; registering a kind again replaces the earlier handler.
void registerTraceAction(TraceEvent::Kind kind, TraceActionHandler handler) { handlers()[kind] = std::move(handler); }

// Looks the object up in the current scene at the moment of the call, so a trace can aim at
// something that has moved since the trace was written. The point is the object's own position
// seen through the main camera, with the depth dropped. Errors are unplaced because the trace file
// is not known here; applyTraceEvent() adds it.
Vec2 screenPointOf(Engine& engine, const std::string& objectPath) {
    Scene* scene = engine.scene();
    if (!scene) throw LoadError::unplaced("", "no scene is loaded");
    bool ambiguous = false;
    Object* o = scene->findPath(objectPath, &ambiguous);
    // findPath() gives no object both when nothing matches and when several do; the flag tells the
    // two messages apart.
    if (!o) throw LoadError::unplaced("", ambiguous ? "\"" + objectPath + "\" matches more than one object"
                                                    : "no object \"" + objectPath + "\" in scene " + scene->name());
    Camera* cam = scene->mainCamera();
    if (!cam) throw LoadError::unplaced("", "scene " + scene->name() + " has no camera");
    const Vec3 s = cam->worldToScreenPoint(o->transform().position());
    return {s.x, s.y};
}

// The queues hold indices into trace_.events rather than copies, so an index also gives an event's
// position in the file. The sorts are stable to keep file order among equal keys: frames 5, 3, 5
// at indices 0, 1, 2 become 1, 0, 2. An event without a frame must have a time, since the second
// sort dereferences it.
TracePlayer::TracePlayer(InputTrace trace) : trace_(std::move(trace)) {
    for (std::size_t i = 0; i < trace_.events.size(); ++i) (trace_.events[i].frame ? byFrame_ : byTime_).push_back(i);
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](std::size_t a, std::size_t b) { return *trace_.events[a].frame < *trace_.events[b].frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](std::size_t a, std::size_t b) { return *trace_.events[a].t < *trace_.events[b].t; });
}

// The two cursors only move forward, so each event is applied at most once. Due means at or before
// the given frame or time, so when a call skips from frame 4 to frame 7, the events of 5 and 6 are
// applied late rather than lost.
void TracePlayer::feed(Engine& engine, std::uint64_t frame, double time) {
    // Events may mix frames and times. The events of both queues that are due now are applied in
    // the file's order: a "t" event written before a "frame" event of the same frame goes first.
    auto frameDue = [&] {
        return nextFrame_ < byFrame_.size() && *trace_.events[byFrame_[nextFrame_]].frame <= frame;
    };
    auto timeDue = [&] {
        // The slack absorbs rounding in an accumulated clock: ten steps of 0.1 add up to
        // 0.9999999999999999, which must still reach an event at t = 1.
        return nextTime_ < byTime_.size() && *trace_.events[byTime_[nextTime_]].t <= time + 1e-9;
    };
    while (true) {
        const bool f = frameDue(), t = timeDue();
        if (!f && !t) break;
        // When both heads are due, the smaller index goes first. With a frame event at index 4 and
        // a time event at index 2, the time event is taken.
        const bool takeFrame = f && (!t || byFrame_[nextFrame_] < byTime_[nextTime_]);
        // The cursor advances before the event is applied, so an event that throws is not tried
        // again by a later feed().
        const std::size_t i = takeFrame ? byFrame_[nextFrame_++] : byTime_[nextTime_++];
        apply(engine, trace_.events[i]);
    }
}

void TracePlayer::apply(Engine& engine, const TraceEvent& e) { applyTraceEvent(engine, e, trace_.file); }

// Also usable for a single event without a player. An object's place is worked out now, while the
// pointer event built from it waits in Input's queue, so later movement of the object in the same
// frame does not shift the point.
void applyTraceEvent(Engine& engine, const TraceEvent& e, const std::string& file) {
    // Copied out here because inside the catch clause the name e means the error, not the event.
    const std::string where = e.jsonPath;
    try {
        Input& in = engine.input();
        // A lambda, so that the object lookup and its errors arise only for kinds that need a
        // place. An explicit point wins and needs neither a scene nor a camera.
        auto point = [&]() -> Vec2 { return e.point ? *e.point : screenPointOf(engine, e.object); };
        switch (e.kind) {
            case TraceEvent::Kind::Down: in.fingerDown(e.id, point()); break;
            case TraceEvent::Kind::Move: in.fingerMove(e.id, point()); break;
            case TraceEvent::Kind::Up:
                // Input's lift carries no position, so the place goes in first as a move. Both are
                // replayed in the same snapshot, and the touch ends at the new point.
                if (e.point || !e.object.empty()) in.fingerMove(e.id, point());
                in.fingerUp(e.id);
                break;
            case TraceEvent::Kind::Cancel: in.fingerCancel(e.id); break;
            case TraceEvent::Kind::Mouse:
                if (e.mouse == "down") in.mouseDown(point());
                else if (e.mouse == "move") in.mouseMove(point());
                else {
                    // The same order as for a finger: the pointer must reach the place before the
                    // button goes up.
                    if (e.point || !e.object.empty()) in.mouseMove(point());
                    in.mouseUp();
                }
                break;
            case TraceEvent::Kind::Wheel:
                // The wheel turns where the pointer is; a point moves the pointer there first.
                if (e.point || !e.object.empty()) in.mouseMove(point());
                // Only vertical turning can be traced; a positive value means scrolling up.
                in.mouseWheel(Vec2(0, float(e.value)));
                break;
            case TraceEvent::Kind::Click:
            case TraceEvent::Kind::Press:
            case TraceEvent::Kind::Release:
            case TraceEvent::Kind::Slider:
            case TraceEvent::Kind::Dial: {
                auto it = handlers().find(e.kind);
                // Reached only when such an event comes due, so a trace with widget actions still
                // parses, and plays up to that point, where no handler is registered.
                if (it == handlers().end()) throw LoadError::unplaced("", "this build has no user interface to act on");
                it->second(engine, e);
                break;
            }
            case TraceEvent::Kind::Load: {
                SceneLoader& loader = engine.loader();
                // The order matters: the name must pass both name checks before a file path is
                // built from it and looked for on disk.
                if (!loader.isValidName(e.object) || SceneLoader::isReservedName(e.object) ||
                    !std::filesystem::exists(loader.scenePath(e.object)))
                    throw LoadError::unplaced("", "no scene named \"" + e.object + "\"");
                loader.loadScene(e.object);
                break;
            }
            case TraceEvent::Kind::Call: {
                Scene* scene = engine.scene();
                if (!scene) throw LoadError::unplaced("", "no scene is loaded");
                Behaviour* target = nullptr;
                // Returns the first component whose class name equals the wanted one, or null. An
                // object carrying two of the same class is always represented by the first.
                auto pick = [&](Object& o) {
                    for (auto& c : o.components())
                        if (c->classInfo().name == e.behaviour) return static_cast<Behaviour*>(c.get());
                    return static_cast<Behaviour*>(nullptr);
                };
                // A named object is used even when it is inactive, whereas the search without a
                // name considers active objects only.
                if (!e.object.empty()) {
                    bool ambiguous = false;
                    Object* o = scene->findPath(e.object, &ambiguous);
                    if (!o)
                        throw LoadError::unplaced("", ambiguous ? "\"" + e.object + "\" matches more than one object"
                                                                : "no object \"" + e.object + "\"");
                    target = pick(*o);
                    if (!target) throw LoadError::unplaced("", "\"" + e.object + "\" has no " + e.behaviour);
                } else {
                    scene->forEach([&](Object& o) {
                        // The walk goes on after a match, so the !target test is what keeps the
                        // first carrier found instead of the last.
                        if (!target && o.activeInHierarchy()) target = pick(o);
                    });
                    if (!target) throw LoadError::unplaced("", "no active object carries " + e.behaviour);
                }
                // Matching was by class name alone, which can hit a component that is not a
                // behaviour, so this check has to come before any method is looked up or called.
                if (!target->classInfo().behaviour) throw LoadError::unplaced("", e.behaviour + " is not a behaviour");
                const MethodInfo* m = target->classInfo().method(e.method);
                if (!m) throw LoadError::unplaced("", e.behaviour + " has no method \"" + e.method + "\"");
                try {
                    // std::invalid_argument is turned into a LoadError because the outer handler
                    // catches only that type and could not otherwise add the file and event path.
                    m->invoke(*target, argFromJson(e.arg));
                } catch (const std::invalid_argument& bad) {
                    throw LoadError::unplaced("", e.behaviour + "." + e.method + ": " + bad.what());
                }
                break;
            }
        }
    } catch (const LoadError& e) {
        throw e.placedIn(file, where);
    }
}

}  // namespace fb
