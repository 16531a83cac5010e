#pragma once
// The animation controller of an object: named boolean flags that the game's
// code sets, a small graph of states that each play one clip, and transitions
// between them taken on the flags.
//
//   {"type": "animator",
//    "flags": {"playIt": false},                 // declared flags and their start values
//    "clips": {"in":  {"tracks": [{"blend": [[0, 0], [0.2, 100]]}]},
//              "out": {"tracks": [{"blend": [[0, 0]]}]}},
//    "states": {"idle": {"clip": "out"}, "pressed": {"clip": "in"}},
//    "entry": "idle",
//    "transitions": [
//      {"from": "idle",    "to": "pressed", "when": "playIt"},
//      {"from": "pressed", "to": "idle",    "when": "!playIt", "fade": 0.15}
//    ]}
//
// Clips (format in animation_clip.hpp) are found by name first among the
// animator's own "clips", then in the scene file's top-level "clips", which
// every animator of the scene shares. A state's "clip" may also be a clip
// written in place; a state without one holds the pose it was entered with.
// Templates are built on their own, so an animator in a template carries its
// clips inline.
//
// A transition fires when all its conditions hold: "flag" (true), "!flag"
// (false) and "end" (the state has played its clip to the end once). "when"
// is one condition or a list of them. "from": "any" leaves every state but
// the target. Transitions are tested in file order, at most one per frame,
// before the frame's time is added. Flags named by transitions are declared
// implicitly (false); setting or reading an undeclared flag is an error.
//
// "fade" cross-fades: the properties of the new clip move from where they
// were when the transition fired to the new clip's values over that many
// seconds (linearly; rotations by slerp). Properties only the old clip drove
// stay where they are.
//
// Timing: the animator advances in the animation slot of the frame, after the
// tweens. A state entered in a frame gets that frame's dt, so a flag set in a
// frame hook shows in the same frame. While enabled, the animator writes every
// property of its current clip each frame (a finished clip holds its last
// key), overriding tweens and behaviours on those properties.
//
// Events: at an event's clip time the named method is called on every
// behaviour of the animated object that describes it, once per pass through
// that time — once per loop for looping clips, and also when one long frame
// jumps over it; an event at time 0 fires as the state starts. The frame's
// pose is written before its events fire. An event that disables the
// animator (or deactivates its object) stops the events still due in that
// frame. A method that no behaviour of the object has is a load error; for
// animators set up in code, an error when the event fires.
//
// Enabling and disabling: a disabled animator (or one on an inactive object)
// stops and holds its pose. Becoming live again restarts it from the entry
// state at time 0 — so re-enabling replays a one-shot animation, as targets that
// pop up again need — while the flags keep their values.
//
// Dump: "animator": {flag: value, …} and "animatorState": {"name", "time"}.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.hpp"
#include "engine/fields/class_info.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class BlendShapes;
class Object;
class ReadContext;

class Animator : public Component {
    FB_COMPONENT(Animator, "animator")
public:
    // Sets the animator up from a description with the scene-file keys above
    // (for animators made in code). Throws LoadError naming the JSON path.
    // A live animator starts over at its entry state.
    void configure(const nlohmann::json& description);

    // Flags. Unknown names throw std::invalid_argument.
    void setBool(std::string_view flag, bool value);
    bool getBool(std::string_view flag) const;
    bool hasFlag(std::string_view flag) const;

    // Jumps to a state at time 0, without a fade. Throws std::invalid_argument
    // for an unknown state.
    void play(std::string_view state);
    // The current state's name ("" when there are no states) and its time in
    // seconds since it was entered.
    const std::string& currentState() const;
    double stateTime() const { return time_; }
    // Running: live, with a state to play.
    bool isPlaying() const;

    // The animation slot: transitions, time, pose, events.
    void advance(float dt);

    void dump(nlohmann::json& objectEntry) const override;

protected:
    void onAttach() override;
    void onDetach() override;
    void onLiveChanged(bool live) override;
    void onLoaded() override;

private:
    struct Condition {
        enum Kind { FlagTrue, FlagFalse, End } kind = FlagTrue;
        int flag = -1;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = 0;
        std::vector<Condition> conditions;
        float fade = 0;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;  // null: holds the pose
        std::string clipPath;                       // JSON path of its "clip", for errors
    };
    // Where one track of one state's clip writes.
    struct Binding {
        Ref<Object> target;
        Ref<Component> blendOwner;
        BlendShapes* blend = nullptr;
    };

    // Reads the description into flags, states and transitions, one part at a
    // time, each under its own key of the JSON path.
    void parse(ReadContext& ctx);
    void readFlags(ReadContext& ctx);
    void checkClips(ReadContext& ctx) const;
    void readStates(ReadContext& ctx);
    State readState(const std::string& name, const nlohmann::json& desc, ReadContext& ctx);
    void readEntry(ReadContext& ctx);
    void readTransitions(ReadContext& ctx);
    Transition readTransition(const nlohmann::json& t, ReadContext& ctx);
    Condition readCondition(const nlohmann::json& j, ReadContext& ctx);
    // A clip of this animator's own "clips" first, else the scene's.
    std::shared_ptr<const AnimationClip> clipByName(const std::string& name);
    int stateIndex(const std::string& name) const;
    int flagIndex(std::string_view flag) const;
    // Resolves every track's target; throws LoadError (at load) or std::runtime_error.
    void bind(bool atLoad);
    void checkEvents(ReadContext& ctx) const;
    void enter(int state, float fade);
    bool conditionsHold(const Transition& t) const;
    Vec4 readCurrent(const AnimationTrack& track, const Binding& b) const;
    void write(const AnimationTrack& track, const Binding& b, const Vec4& v) const;
    void applyPose();
    void fireEvents(double from, double to);

    // Scene-file fields, kept as written so that clones copy them.
    nlohmann::json flagsDesc_ = nlohmann::json::object();
    nlohmann::json clipsDesc_ = nlohmann::json::object();
    nlohmann::json statesDesc_ = nlohmann::json::object();
    nlohmann::json transitionsDesc_ = nlohmann::json::array();
    std::string entryDesc_;

    std::vector<std::pair<std::string, bool>> flags_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    int entry_ = -1;
    std::vector<std::vector<Binding>> bindings_;  // per state, per track of its clip
    bool bound_ = false;

    int current_ = -1;
    double time_ = 0;
    bool fresh_ = true;  // the current state has not advanced yet (events at 0 are due)
    unsigned epoch_ = 0; // counts state entries, so events can tell that one of them changed the state
    float fadeDuration_ = 0;
    float fadeElapsed_ = 0;
    std::vector<Vec4> fadeFrom_;  // per track of the current clip
};

}  // namespace fb
