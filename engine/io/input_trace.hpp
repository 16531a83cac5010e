#pragma once
// Input traces: scripted fingers, mouse and UI actions for the headless run
// and for tests.
//
//   {"events": [
//     {"frame": 10, "down": {"id": 0, "x": 540, "y": 900}},
//     {"t": 0.5, "move": {"id": 0, "object": "Board/Front/b03"}},
//     {"frame": 40, "up": {"id": 0}},
//     {"frame": 41, "mouse": "down", "x": 100, "y": 200},
//     {"frame": 45, "wheel": -3, "x": 540, "y": 900},   (notches; < 0 towards the player, "scroll down")
//     {"frame": 50, "click": "Canvas/Home"},
//     {"frame": 52, "press": "Canvas/Fire"}, {"frame": 90, "release": "Canvas/Fire"},
//     {"frame": 60, "slider": "Canvas/S1", "value": 60},
//     {"frame": 70, "dial": "Key", "angle": 90},
//     {"frame": 80, "call": {"object": "Lock", "behaviour": "lockScene", "method": "resetLock", "arg": 1}},
//     {"frame": 90, "load": "popit"}]}
//
// Points are pixels from the bottom-left corner, y up. An "object" point is
// the screen point of that object's world position through the main camera in
// the frame the event applies. An event with "t" applies in the first frame
// whose game time has reached t. "load" asks for a scene by name, as a
// behaviour would: it comes in at the end of that frame.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.hpp"

namespace fb {

class Engine;

struct TraceEvent {
    enum class Kind { Down, Move, Up, Cancel, Mouse, Wheel, Click, Press, Release, Slider, Dial, Call, Load };
    Kind kind = Kind::Down;
    std::optional<std::uint64_t> frame;
    std::optional<double> t;
    int id = 0;                     // finger
    std::optional<Vec2> point;      // x, y
    std::string object;             // an object path instead of a point; also the target of click/slider/dial/call,
                                    // and the scene of a load
    std::string mouse;              // "down", "up", "move"
    double value = 0;               // slider value, dial angle, wheel notches
    std::string behaviour, method;  // call
    nlohmann::json arg;             // call argument (null: none)
    std::string jsonPath;           // "/events/3", for error messages
};

struct InputTrace {
    std::string file;
    std::vector<TraceEvent> events;
};

// Throws LoadError (file, JSON path, fault).
InputTrace parseInputTrace(const std::string& text, const std::string& file);
InputTrace readInputTrace(const std::string& path);

// UI actions of a trace ("click", "press", "release", "slider", "dial") are carried out by the UI
// module, which registers a handler for each; a handler throws an unplaced
// LoadError (the fault) when the target is not what it should be.
using TraceActionHandler = std::function<void(Engine&, const TraceEvent&)>;
void registerTraceAction(TraceEvent::Kind kind, TraceActionHandler handler);

// Feeds a trace into an engine frame by frame.
class TracePlayer {
public:
    explicit TracePlayer(InputTrace trace);
    // Applies the events due in the frame about to run (frame index and game
    // time of that frame). Throws LoadError for a target that does not exist.
    void feed(Engine& engine, std::uint64_t frame, double time);
    bool finished() const { return nextFrame_ >= byFrame_.size() && nextTime_ >= byTime_.size(); }

private:
    void apply(Engine& engine, const TraceEvent& e);
    InputTrace trace_;
    // Two queues, each sorted by when its events fall due (stable, so equal frames or times keep the
    // file's order), and a cursor into each: a frame looks only at the events due now, so a long
    // trace costs its length once, not its length in every frame.
    std::vector<std::size_t> byFrame_, byTime_;
    std::size_t nextFrame_ = 0, nextTime_ = 0;
};

// The JSON form of an event, as parseInputTrace reads it (tools that make traces write it).
nlohmann::json traceEventToJson(const TraceEvent& e);

// Carries out one trace event now (tests use this for their actions).
// Throws LoadError(file, event's JSON path, fault) when its target is missing.
void applyTraceEvent(Engine& engine, const TraceEvent& e, const std::string& file = "<test>");

// The screen point of an object (its world position through the main camera).
// Throws an unplaced LoadError when there is no such object or no camera.
Vec2 screenPointOf(Engine& engine, const std::string& objectPath);

}  // namespace fb
