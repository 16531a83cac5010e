/*
 * Plays keyframed clips as the states of a small machine whose changes are driven by flags and by
 * clip ends. The described fields are kept as raw JSON until parse turns them into indexed states,
 * transitions and conditions, and bind then resolves each track to a live object. Once a state is
 * entered, advance runs per frame: pick at most one transition, move the state time, write the
 * pose, then fire the events passed. States, flags and bindings refer to each other by position,
 * so they are rebuilt together, and parsing has to come before binding and binding before any
 * pose.
 */
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/anim/animation_system.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/fields/field_traits.hpp"
#include "engine/scene/blend_shapes.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace fb {

using json = nlohmann::json;

// These fields only store the description. Nothing here checks it against the rest, because states
// refer to clips and transitions to states and flags; that waits for parse.
FB_DESCRIBE(Animator) {
    d.field("flags", &Animator::flagsDesc_)
        .field("clips", &Animator::clipsDesc_)
        .field("states", &Animator::statesDesc_)
        .field("entry", &Animator::entryDesc_)
        .field("transitions", &Animator::transitionsDesc_);
}

namespace {

// The child of `root` at a path of names joined by '/' (inactive children included).
Object* childAt(Object& root, const std::string& path) {
    // For "Arm/Hand" the first round looks for "Arm" and sets begin to 4, the second looks for
    // "Hand" and sets begin to 9, past the size of 8, which ends the loop. A name without a match
    // makes `at` null and ends it too. Among children of equal name the first one not awaiting
    // destruction wins.
    Object* at = &root;
    std::size_t begin = 0;
    while (at && begin <= path.size()) {
        const std::size_t end = std::min(path.find('/', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        Object* next = nullptr;
        for (auto& c : at->transform().children())
            if (c->name() == name && !c->destroyPending()) {
                next = c.get();
                break;
            }
        at = next;
        begin = end + 1;
    }
    return at;
}

// An int is accepted where a float is wanted, since JSON writes 2 for 2.0, but a float is not
// accepted for an int.
bool argFits(ArgKind kind, const Arg& a) {
    switch (kind) {
        case ArgKind::None: return std::holds_alternative<std::monostate>(a);
        case ArgKind::Int: return std::holds_alternative<int>(a);
        case ArgKind::Float: return std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
        case ArgKind::String: return std::holds_alternative<std::string>(a);
        case ArgKind::Bool: return std::holds_alternative<bool>(a);
    }
    return false;
}

std::string describeArg(const Arg& a) {
    return std::holds_alternative<std::monostate>(a) ? "no argument" : "the argument " + argToJson(a).dump();
}

}  // namespace

// ---- set-up ---------------------------------------------------------------------

void Animator::configure(const json& description) {
    // Replaces the machine at run time. Fields left out of the description keep their earlier
    // values, and everything is parsed again afterwards, so flags return to their described start
    // values.
    ReadContext ctx;
    if (!description.is_object()) ctx.fail("expected an animator description {\"states\": …, …}");
    for (auto& item : description.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        ctx.at(key, [&] {
            // The "type" key is tolerated so that a description in the form of a component entry
            // can be passed as it is.
            if (key == "type") return;
            const FieldInfo* f = classInfo().field(key);
            if (!f) ctx.fail("unknown field \"" + key + "\" of animator");
            f->read(*this, value, ctx);
        });
    }
    parse(ctx);
    // The old bindings went with the old states. Binding waits for the next advance or fade, where
    // a missing child is reported as a runtime error, not a load error.
    bound_ = false;
    current_ = -1;
    // An inactive or disabled animator stays without a state here; onLiveChanged enters the entry
    // state once it goes live.
    if (isActiveAndEnabled() && entry_ >= 0) enter(entry_, 0);
}

void Animator::onLoaded() {
    // The order matters: bind walks the states that parse made, and checkEvents looks at their
    // clips. Doing all three at load turns a missing child or method into a load error instead of
    // a failure in mid-play.
    ReadContext ctx;
    parse(ctx);
    bind(true);
    checkEvents(ctx);
}

void Animator::onAttach() { scene().system<AnimationSystem>().add(this); }

void Animator::onDetach() {
    // Looks the system up without requiring it, so detaching also works when the scene has none.
    if (auto* s = scene().findSystem<AnimationSystem>()) s->remove(this);
}

void Animator::onLiveChanged(bool live) {
    // Stopping holds the pose; starting again replays from the entry state.
    if (live && entry_ >= 0) enter(entry_, 0);
}

// Everything derived is dropped first, since conditions hold flag indices, transitions hold state
// indices and bindings run parallel to the states. Flags and states are read before the entry and
// the transitions that name them, and the clips before the states, so a bad clip is reported at
// its own place under "clips".
void Animator::parse(ReadContext& ctx) {
    flags_.clear();
    states_.clear();
    transitions_.clear();
    bindings_.clear();
    entry_ = -1;
    current_ = -1;
    ctx.at("flags", [&] { readFlags(ctx); });
    ctx.at("clips", [&] { checkClips(ctx); });
    ctx.at("states", [&] { readStates(ctx); });
    ctx.at("entry", [&] { readEntry(ctx); });
    ctx.at("transitions", [&] { readTransitions(ctx); });
}

void Animator::readFlags(ReadContext& ctx) {
    if (!flagsDesc_.is_object()) ctx.fail("expected {\"flag\": true or false, …}");
    for (auto& item : flagsDesc_.items()) {
        const std::string& name = item.key();
        const json& value = item.value();
        ctx.at(name, [&] {
            // These names are taken by the condition syntax: "end" and a leading '!' have a
            // meaning in "when", and "any" is a wildcard in "from".
            if (name.empty() || name == "end" || name == "any" || name[0] == '!')
                ctx.fail("\"" + name + "\" cannot name a flag");
            bool v = false;
            FieldTraits<bool>::read(v, value, ctx);
            flags_.emplace_back(name, v);
        });
    }
}

// The animator's own clips hide scene clips of the same name. An own clip is parsed again for each
// state that uses it, while a scene clip comes from the system's cache. The result is null when
// neither place has the name.
std::shared_ptr<const AnimationClip> Animator::clipByName(const std::string& name) {
    if (clipsDesc_.is_object() && clipsDesc_.contains(name)) {
        // A separate context makes a fault point at the clip's definition, not at the state that
        // happens to use it.
        ReadContext inner;
        inner.path = "/clips/" + name;
        return AnimationClip::fromJson(clipsDesc_[name], name, inner);
    }
    return scene().system<AnimationSystem>().sharedClip(name);
}

void Animator::checkClips(ReadContext& ctx) const {
    if (!clipsDesc_.is_object()) ctx.fail("expected {\"name\": {clip…}, …}");
    // Every clip is checked, also those no state plays.
    for (auto& item : clipsDesc_.items()) {
        const std::string& name = item.key();
        const json& clip = item.value();
        ctx.at(name, [&] { AnimationClip::fromJson(clip, name, ctx); });
    }
}

void Animator::readStates(ReadContext& ctx) {
    if (!statesDesc_.is_object()) ctx.fail("expected {\"state\": {\"clip\": …}, …}");
    for (auto& item : statesDesc_.items()) {
        const std::string& name = item.key();
        const json& desc = item.value();
        ctx.at(name, [&] { states_.push_back(readState(name, desc, ctx)); });
    }
}

Animator::State Animator::readState(const std::string& name, const json& desc, ReadContext& ctx) {
    // A state may be just a clip name, or an object whose "clip" is a name, an inline clip, null
    // or absent. Without a clip the state is still valid: it writes no pose and fires no events,
    // so the object stays as the previous state left it.
    State s;
    s.name = name;
    const json* clip = nullptr;
    if (desc.is_string()) {
        clip = &desc;
        // The path is kept in the state because bind and checkEvents report faults later, when the
        // reading context has moved on.
        s.clipPath = ctx.path;
    } else if (desc.is_object()) {
        for (auto& entry : desc.items()) {
            const std::string& k = entry.key();
            if (k != "clip") ctx.at(k, [&] { ctx.fail("unknown key \"" + k + "\" in a state"); });
        }
        if (desc.contains("clip")) {
            clip = &desc["clip"];
            s.clipPath = ctx.path + "/clip";
        }
    } else {
        ctx.fail("expected a clip name or {\"clip\": name or {clip…}}");
    }
    if (!clip) return s;
    ReadContext inner = ctx;
    inner.path = s.clipPath;
    if (clip->is_string()) {
        const std::string clipName = clip->get<std::string>();
        s.clip = clipByName(clipName);
        if (!s.clip) inner.fail("no clip named \"" + clipName + "\" in the animator or the scene");
    } else if (clip->is_object()) {
        // An inline clip has no name of its own, so it takes the state's name for messages.
        s.clip = AnimationClip::fromJson(*clip, name, inner);
    } else if (!clip->is_null()) {
        inner.fail("expected a clip name or a clip {\"tracks\": …}");
    }
    return s;
}

int Animator::stateIndex(const std::string& name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::readEntry(ReadContext& ctx) {
    // The entry may be omitted only with a single state, which is then used, or with no states at
    // all, where entry_ stays -1 and nothing plays.
    if (!entryDesc_.empty()) {
        entry_ = stateIndex(entryDesc_);
        if (entry_ < 0) ctx.fail("no state named \"" + entryDesc_ + "\"");
    } else if (states_.size() == 1) {
        entry_ = 0;
    } else if (!states_.empty()) {
        ctx.fail("an animator with several states needs an \"entry\" state");
    }
}

void Animator::readTransitions(ReadContext& ctx) {
    if (!transitionsDesc_.is_array()) ctx.fail("expected a list of {\"from\", \"to\", \"when\"}");
    for (std::size_t i = 0; i < transitionsDesc_.size(); ++i)
        ctx.at(std::to_string(i), [&] { transitions_.push_back(readTransition(transitionsDesc_[i], ctx)); });
}

Animator::Transition Animator::readTransition(const json& t, ReadContext& ctx) {
    if (!t.is_object()) ctx.fail("expected {\"from\": state, \"to\": state, \"when\": condition}");
    for (auto& item : t.items()) {
        const std::string& k = item.key();
        if (k != "from" && k != "to" && k != "when" && k != "fade")
            ctx.at(k, [&] { ctx.fail("unknown key \"" + k + "\" in a transition"); });
    }
    Transition tr;
    for (const char* key : {"from", "to"}) {
        ctx.at(key, [&] {
            if (!t.contains(key)) ctx.fail(std::string("a transition needs \"") + key + "\"");
            std::string name;
            FieldTraits<std::string>::read(name, t[key], ctx);
            const bool isFrom = std::string(key) == "from";
            if (isFrom && name == "any") {
                // -1 stands for "from any state". The word is special only here: in "to", "any" is
                // looked up like an ordinary state name.
                tr.from = -1;
                return;
            }
            const int s = stateIndex(name);
            if (s < 0) ctx.fail("no state named \"" + name + "\"");
            (isFrom ? tr.from : tr.to) = s;
        });
    }
    ctx.at("when", [&] {
        if (!t.contains("when")) ctx.fail("a transition needs a condition \"when\"");
        const json& w = t["when"];
        // A single condition and a list are both treated as a list, and all of its conditions must
        // hold. An empty list is refused because it would hold at once in every frame.
        std::vector<json> list;
        if (w.is_array()) list.assign(w.begin(), w.end());
        else list.push_back(w);
        if (list.empty()) ctx.fail("a transition needs a condition \"when\"");
        for (std::size_t c = 0; c < list.size(); ++c) {
            auto readOne = [&] { tr.conditions.push_back(readCondition(list[c], ctx)); };
            // The index joins the error path only when the file really has a list.
            if (w.is_array()) ctx.at(std::to_string(c), readOne);
            else readOne();
        }
    });
    if (t.contains("fade")) ctx.at("fade", [&] {
        FieldTraits<float>::read(tr.fade, t["fade"], ctx);
        if (tr.fade < 0) ctx.fail("a fade must not be negative");
    });
    return tr;
}

// "open" becomes FlagTrue on the flag open, "!open" becomes FlagFalse on the same flag, and "end"
// waits for the clip. "!end" and "!!open" are refused, as what remains after the first '!' is not
// a valid flag name.
Animator::Condition Animator::readCondition(const json& j, ReadContext& ctx) {
    std::string s;
    FieldTraits<std::string>::read(s, j, ctx);
    Condition cond;
    if (s == "end") {
        cond.kind = Condition::End;
        return cond;
    }
    cond.kind = Condition::FlagTrue;
    if (!s.empty() && s[0] == '!') {
        cond.kind = Condition::FlagFalse;
        s.erase(0, 1);
    }
    if (s.empty() || s == "end" || s == "any" || s[0] == '!') ctx.fail("expected \"flag\", \"!flag\" or \"end\"");
    // A flag that only a condition names starts false.
    cond.flag = flagIndex(s);
    if (cond.flag < 0) {
        // Appending keeps the indices held by earlier conditions valid; removing or reordering
        // flags after this point would break them.
        flags_.emplace_back(s, false);
        cond.flag = static_cast<int>(flags_.size()) - 1;
    }
    return cond;
}

void Animator::bind(bool atLoad) {
    // bindings_[s][i] belongs to track i of state s. enter and applyPose index it that way, so
    // each track must add exactly one binding and a state without a clip keeps an empty list.
    bindings_.assign(states_.size(), {});
    for (std::size_t s = 0; s < states_.size(); ++s) {
        const State& state = states_[s];
        if (!state.clip) continue;
        for (std::size_t i = 0; i < state.clip->tracks.size(); ++i) {
            const AnimationTrack& track = state.clip->tracks[i];
            // Both branches throw, so the code after a call may rely on the target and the blend
            // shapes being there.
            auto fail = [&](const std::string& what) {
                const std::string fault = "clip \"" + state.clip->name + "\", track " + std::to_string(i) + ": " + what;
                if (atLoad) throw LoadError::unplaced(state.clipPath, fault);
                throw std::runtime_error("animator on \"" + object().path() + "\": " + fault);
            };
            Binding b;
            Object* target = track.path.empty() ? &object() : childAt(object(), track.path);
            if (!target) fail("\"" + object().path() + "\" has no child \"" + track.path + "\"");
            // The target is held by reference, not by path, so renaming or moving the child
            // afterwards does not disturb playback.
            b.target.reset(target);
            if (track.property == TrackProperty::BlendShape) {
                for (auto& c : target->components())
                    if (auto* shapes = dynamic_cast<BlendShapes*>(c.get())) {
                        // The typed pointer is used for calls, while blendOwner tells whether the
                        // component still exists. Test blendOwner before touching blend. The first
                        // blend-shape component of the target is taken.
                        b.blend = shapes;
                        b.blendOwner.reset(c.get());
                        break;
                    }
                if (!b.blend) fail("\"" + target->path() + "\" has no blend shapes");
            }
            bindings_[s].push_back(b);
        }
    }
    bound_ = true;
}

void Animator::checkEvents(ReadContext& ctx) const {
    for (const State& state : states_) {
        if (!state.clip) continue;
        for (const AnimationEvent& e : state.clip->events) {
            // One behaviour with a fitting method is enough. A behaviour that has the method with
            // another argument type is only remembered, to give a more precise message if none
            // fits.
            std::string found;  // why the nearest match does not fit
            bool ok = false;
            for (auto& c : object().components()) {
                auto* b = dynamic_cast<const Behaviour*>(c.get());
                if (!b) continue;
                const MethodInfo* m = b->classInfo().method(e.method);
                if (!m) continue;
                if (argFits(m->arg, e.arg)) {
                    ok = true;
                    break;
                }
                found = b->classInfo().name + "." + e.method + " takes " + argKindName(m->arg) + ", not " +
                        describeArg(e.arg);
            }
            if (ok) continue;
            ReadContext inner = ctx;
            inner.path = state.clipPath;
            inner.fail("clip \"" + state.clip->name + "\" calls \"" + e.method + "\" at " +
                       json(e.time).dump() + " s, but " +
                       (found.empty() ? "no behaviour of \"" + object().path() + "\" has that method" : found));
        }
    }
}

// ---- flags and states ---------------------------------------------------------

int Animator::flagIndex(std::string_view flag) const {
    for (std::size_t i = 0; i < flags_.size(); ++i)
        if (flags_[i].first == flag) return static_cast<int>(i);
    return -1;
}

bool Animator::hasFlag(std::string_view flag) const { return flagIndex(flag) >= 0; }

// Only sets the value; transitions look at it in the next advance. Flags are not reset when a
// transition uses them, so a flag left true can trigger again.
void Animator::setBool(std::string_view flag, bool value) {
    const int i = flagIndex(flag);
    if (i < 0)
        throw std::invalid_argument("the animator on \"" + object().path() + "\" has no flag \"" +
                                    std::string(flag) + "\"");
    flags_[i].second = value;
}

bool Animator::getBool(std::string_view flag) const {
    const int i = flagIndex(flag);
    if (i < 0)
        throw std::invalid_argument("the animator on \"" + object().path() + "\" has no flag \"" +
                                    std::string(flag) + "\"");
    return flags_[i].second;
}

void Animator::play(std::string_view state) {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == state) {
            // Enters without a fade, and restarts the state even if it is already current.
            enter(static_cast<int>(i), 0);
            return;
        }
    throw std::invalid_argument("the animator on \"" + object().path() + "\" has no state \"" + std::string(state) +
                                "\"");
}

const std::string& Animator::currentState() const {
    // The function returns a reference, so the "no state" answer needs a string that outlives the
    // call.
    static const std::string none;
    return current_ >= 0 ? states_[current_].name : none;
}

bool Animator::isPlaying() const { return current_ >= 0 && isActiveAndEnabled() && !detached(); }

// The single way into a state. Raising epoch_ lets fireEvents notice that an event changed the
// state, even when the same state is entered again.
void Animator::enter(int state, float fade) {
    current_ = state;
    time_ = 0;
    // Makes the first advance count events from before time 0, so that an event at 0 is not
    // missed.
    fresh_ = true;
    ++epoch_;
    fadeDuration_ = 0;
    fadeElapsed_ = 0;
    fadeFrom_.clear();
    const State& s = states_[state];
    if (fade > 0 && s.clip) {
        if (!bound_) bind(false);
        // The start values are read from the object itself, not from the previous clip, so a fade
        // that interrupts another continues from the blended pose on screen. Only the new clip's
        // tracks are faded; whatever it does not drive stays where it was.
        for (std::size_t i = 0; i < s.clip->tracks.size(); ++i)
            fadeFrom_.push_back(readCurrent(s.clip->tracks[i], bindings_[state][i]));
        fadeDuration_ = fade;
    }
}

bool Animator::conditionsHold(const Transition& t) const {
    for (const Condition& c : t.conditions) {
        switch (c.kind) {
            case Condition::FlagTrue:
                if (!flags_[c.flag].second) return false;
                break;
            case Condition::FlagFalse:
                if (flags_[c.flag].second) return false;
                break;
            case Condition::End: {
                // time_ is not wrapped for looping clips, so "end" holds from the end of the first
                // pass onwards. In a state without a clip it holds immediately.
                const auto& clip = states_[current_].clip;
                if (clip && time_ < clip->length) return false;
                break;
            }
        }
    }
    return true;
}

// ---- the frame ------------------------------------------------------------------

void Animator::advance(float dt) {
    // Needed after configure, which leaves the bindings to be made on first use.
    if (!bound_) bind(false);
    if (current_ < 0) return;
    // The first transition in list order whose conditions hold wins, and only one is taken per
    // frame.
    for (const Transition& t : transitions_) {
        // A "from any" transition is skipped when its target is already current; otherwise a flag
        // left true would restart the state in every frame. A transition that names the current
        // state on both sides does restart it.
        const bool leaves = t.from == current_ || (t.from < 0 && t.to != current_);
        if (leaves && conditionsHold(t)) {
            enter(t.to, t.fade);
            break;
        }
    }
    // Events are due in the range after `from` up to and including the new time, so consecutive
    // frames neither repeat nor skip one. The new state moves by the full dt in the frame that
    // enters it; time beyond the old clip's end is not carried over.
    const double from = fresh_ ? -1.0 : time_;
    time_ += dt;
    fresh_ = false;
    if (fadeDuration_ > 0) fadeElapsed_ += dt;
    // The pose comes before the events, so a called method sees the object as it is at the new
    // time. It also means a method that changes the state does not affect the pose already written
    // in this frame.
    applyPose();
    fireEvents(from, time_);
}

Vec4 Animator::readCurrent(const AnimationTrack& track, const Binding& b) const {
    Object* o = b.target.get();
    // The zero returned for a vanished target or blend shape is a placeholder that keeps fadeFrom_
    // aligned with the tracks; write skips such tracks.
    if (!o) return Vec4(0);
    const Transform& t = o->transform();
    switch (valueOf(track.property)) {
        case TrackValue::Weight:
            return Vec4(b.blendOwner ? b.blend->blendShapeWeight(track.shape) : 0.0f, 0, 0, 0);
        case TrackValue::Position: return Vec4(t.localPosition(), 0);
        case TrackValue::Rotation: return vec4Of(t.localRotation());
        case TrackValue::Scale: return Vec4(t.localScale(), 0);
    }
    return Vec4(0);
}

void Animator::write(const AnimationTrack& track, const Binding& b, const Vec4& v) const {
    Object* o = b.target.get();
    if (!o) return;  // the target has been destroyed
    Transform& t = o->transform();
    switch (valueOf(track.property)) {
        case TrackValue::Weight:
            if (b.blendOwner) b.blend->setBlendShapeWeight(track.shape, v.x);
            break;
        case TrackValue::Position: t.setLocalPosition(Vec3(v)); break;
        // Normalized because keys typed with few decimals, such as 0.7071, are not exactly of unit
        // length.
        case TrackValue::Rotation: t.setLocalRotation(glm::normalize(quatOf(v))); break;
        case TrackValue::Scale: t.setLocalScale(Vec3(v)); break;
    }
}

void Animator::applyPose() {
    const State& s = states_[current_];
    if (!s.clip) return;
    const float ct = s.clip->clipTime(time_);
    float w = 1;
    if (fadeDuration_ > 0) {
        // With a fade of 0.2 s and 0.05 s elapsed, w is 0.25, and a weight going from 40 to 100 is
        // written as 55. The target value is sampled from the running clip, so the new clip moves
        // during the fade. At w = 1 the fade is switched off and later frames write the samples
        // directly.
        w = std::min(1.0f, fadeElapsed_ / fadeDuration_);
        if (w >= 1) fadeDuration_ = 0;
    }
    const auto& binds = bindings_[current_];
    for (std::size_t i = 0; i < s.clip->tracks.size(); ++i) {
        const AnimationTrack& track = s.clip->tracks[i];
        Vec4 v = track.sample(ct);
        if (w < 1) {
            const Vec4& a = fadeFrom_[i];
            // Rotations are slerped because blending their components linearly would give uneven
            // turning and quaternions that are not of unit length.
            v = valueOf(track.property) == TrackValue::Rotation ? vec4Of(glm::slerp(quatOf(a), quatOf(v), w))
                                                                : a + (v - a) * w;
        }
        write(track, binds[i], v);
    }
}

void Animator::fireEvents(double from, double to) {
    const std::shared_ptr<const AnimationClip> clip = states_[current_].clip;  // kept alive through the calls
    if (!clip || clip->events.empty()) return;
    struct Due {
        double at;
        std::size_t event;
    };
    // Due events are gathered first and called afterwards, since a long frame may cover several
    // passes of a looping clip and their events must run in time order, not event by event.
    std::vector<Due> due;
    const double length = clip->length;
    for (std::size_t i = 0; i < clip->events.size(); ++i) {
        const double te = clip->events[i].time;
        if (!clip->loop) {
            if (te > from && te <= to) due.push_back({te, i});
            continue;
        }
        // Pass k of a looping clip meets the event at k * length + te.
        double k = from < te ? 0 : std::floor((from - te) / length) + 1;
        // With length 2, an event at 0.5 and a frame from 3 to 5, k starts at floor(2.5 / 2) + 1 =
        // 2, giving 4.5, which is due; the next, 6.5, is past the end. With `from` exactly 2.5 the
        // start is also 4.5, as the event at 2.5 belonged to the previous frame. The test against
        // `from` guards against rounding in the division.
        for (double at = k * length + te; at <= to; at = ++k * length + te)
            if (at > from) due.push_back({at, i});
    }
    // Stable, so events at the same time run in the clip's order.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });

    const unsigned epoch = epoch_;
    for (const Due& d : due) {
        // An event that stopped the animator or changed its state ends this frame's events.
        if (!isPlaying() || epoch_ != epoch) return;
        const AnimationEvent& e = clip->events[d.event];
        // Receivers are collected before the first call because a called method may add or remove
        // components, which would disturb the loop over the list. A receiver destroyed in between
        // reads as null and is skipped. The check for a changed state is made between events only,
        // so the other receivers of the same event are still called.
        std::vector<Ref<Component>> receivers;
        for (auto& c : object().components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !c->detached() && b->classInfo().method(e.method)) receivers.emplace_back(c.get());
        }
        const std::string where = "animator on \"" + object().path() + "\", clip \"" + clip->name + "\", event \"" +
                                  e.method + "\" at " + json(e.time).dump() + " s";
        if (receivers.empty()) throw std::runtime_error(where + ": no behaviour of the object has that method");
        for (auto& r : receivers) {
            auto* b = static_cast<Behaviour*>(r.get());
            if (!b) continue;
            try {
                b->callMethod(e.method, e.arg);
            } catch (const std::invalid_argument& err) {
                // Adds which animator, clip and event made the call; exceptions of other types
                // pass through unchanged.
                throw std::runtime_error(where + ": " + err.what());
            }
        }
    }
}

void Animator::dump(json& objectEntry) const {
    // Includes flags that only a condition names. The time is the state time, which keeps growing
    // past the length of a looping clip.
    json flags = json::object();
    for (auto& [name, value] : flags_) flags[name] = value;
    objectEntry["animator"] = std::move(flags);
    objectEntry["animatorState"] = {{"name", currentState()}, {"time", time_}};
}

}  // namespace fb
