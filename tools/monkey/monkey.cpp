/*
 * Plays a scene for a given number of frames under random touches, mouse presses and control
 * events, and gathers counts and faults into a report. run() builds the engine and hooks
 * beforeFrame() to the start of each frame, where input is chosen and applied as trace events;
 * after the frame, afterFrame() compares live objects and tweens with what the scene held when
 * fresh. A serial number that rises when a scene becomes active tells both that their knowledge is
 * out of date. The monkey draws all its chances from one seeded generator, so adding or reordering
 * a draw changes the rest of a run.
 */
#include "tools/monkey/monkey.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

#include "engine/app/engine.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/core/error.hpp"
#include "engine/io/input_file.hpp"
#include "engine/io/input_trace.hpp"
#include "engine/io/output_file.hpp"
#include "engine/io/scene_loader.hpp"
#include "engine/io/state_dump.hpp"
#include "engine/scene/camera.hpp"
#include "engine/scene/scene.hpp"
#include "engine/services/prefs.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/house_advert_card.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_dial.hpp"
#include "engine/ui/ui_module.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_slider.hpp"

namespace fb::monkey {

using json = nlohmann::json;

// Reads the process's peak resident memory in kB from Linux's /proc. Where that file or its line
// is missing the answer is 0, so growth between two samples is 0 as well.
long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

json Report::toJson() const {
    json scenesJson = json::object();
    // A scene with "measured" false has not yet had a full still spell, so its fresh counts are no
    // baseline to judge its peaks by.
    for (const auto& [name, t] : scenes)
        scenesJson[name] = {{"visits", t.visits},           {"frames", t.frames},
                            {"freshObjects", t.freshObjects}, {"peakObjects", t.peakObjects},
                            {"freshTweens", t.freshTweens},   {"peakTweens", t.peakTweens},
                            {"measured", t.measured}};
    // An array and not an object keyed by frame, because a mark on the last frame and the closing
    // sample share one frame number.
    json memory = json::array();
    for (const auto& [frame, kb] : peakMemoryKb) memory.push_back({{"frame", frame}, {"peakKb", kb}});
    const ActionTally& a = actions;
    return {{"scene", options.scene},
            {"seed", options.seed},
            {"frames", framesRun},
            {"seconds", seconds},
            {"scenes", scenesJson},
            {"memory", memory},
            {"memoryChecked", memoryChecked},
            {"actions",
             {{"taps", a.taps}, {"drags", a.drags}, {"holds", a.holds}, {"onObjects", a.onObjects},
              {"cancels", a.cancels}, {"mousePresses", a.mousePresses}, {"clicks", a.clicks}, {"homes", a.homes},
              {"replays", a.replays}, {"sliders", a.sliders}, {"dials", a.dials}, {"cardCloses", a.cardCloses},
              {"returns", a.returns}}},
            {"traceEvents", traceEvents},
            {"faults", faults},
            {"passed", passed()}};
}

namespace {

// Finger ids run from 0 to 4. Finger 0 shares the pointer with the mouse and with clicks, and
// pointerFree() keeps the three apart.
constexpr int kFingers = 5;

// AddressSanitizer holds freed memory back (its quarantine, 256 MB) to catch
// late uses of it, so under it peak memory climbs whatever the game does.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsTheGames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The __has_feature test sits in its own nested #if because a preprocessor without it could not
// parse the call, even behind a defined() on the same line.
constexpr bool kMemoryIsTheGames = false;
#else
constexpr bool kMemoryIsTheGames = true;
#endif
#else
constexpr bool kMemoryIsTheGames = true;
#endif

// Tells the monkey when a scene has come in (a replay brings a new scene of the same name).
class SceneWatch : public EngineModule {
public:
    // The counter is held by reference and belongs to the Monkey, so it must stay alive for as
    // long as scenes can still come in.
    explicit SceneWatch(std::uint64_t& serial) : serial_(serial) {}
    void sceneActivated(Scene&) override { ++serial_; }

private:
    std::uint64_t& serial_;
};

// Folds the scene's name into the seed, so one seed gives each scene its own run. Seed 0 leaves
// the name's hash as it is. The multiplier is odd, which makes the product one-to-one in 64 bits,
// so two seeds cannot meet for the same scene. Reading the characters as unsigned keeps bytes
// above 127 from being sign-extended.
std::uint64_t mixedSeed(const Options& o) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : o.scene) h = (h ^ c) * 1099511628211ull;
    return h ^ (o.seed * 0x9E3779B97F4A7C15ull);
}

// Holds references to the engine, the options and the report, which must all outlive it.
// beforeFrame() and afterFrame() have to be called in turn around each frame, since the first
// advances the counters that the second reads.
class Monkey {
public:
    Monkey(Engine& engine, const Options& options, Report& report)
        : engine_(engine), o_(options), report_(report), rng_(mixedSeed(options)) {
        // Added in the constructor, so that a scene loaded after it already raises serial_ and the
        // first beforeFrame() treats it as newly come in.
        engine_.addModule(std::make_unique<SceneWatch>(serial_), 1000);
    }

    void beforeFrame();
    void afterFrame();
    const json& trace() const { return trace_; }

private:
    struct Finger {
        enum class Kind { Tap, Drag, Hold };
        bool down = false;
        Kind kind = Kind::Tap;
        Vec2 position{0}, velocity{0};
        std::optional<Vec2> towards;  // a drag from one object to another
        // Both are in frames. The gesture ends on the frame where age reaches life.
        int age = 0, life = 0;
    };

    // ---- chance ---------------------------------------------------------------
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // Both ends are included, and lo must not be above hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
    template <class T>
    T& pick(std::vector<T>& v) {
        // The list must not be empty, since between(0, -1) is no valid range. Callers test for
        // that first.
        return v[static_cast<std::size_t>(between(0, static_cast<int>(v.size()) - 1))];
    }
    Vec2 screen() const { return Vec2(o_.width, o_.height); }
    // Anywhere on the screen, and now and then a little beyond its edge.
    Vec2 randomPoint() {
        // One point in twenty is drawn from an area 60 wider on every side, so even some of those
        // still fall on the screen.
        const float m = chance(0.05) ? 60.0f : 0.0f;
        return Vec2(uniform(-m, o_.width + m), uniform(-m, o_.height + m));
    }

    // ---- acting ---------------------------------------------------------------
    void apply(TraceEvent e) {
        // All input passes through here. The event gets the current frame number, so that a replay
        // can place it in the same frame, and it is counted and recorded only after it has been
        // applied without throwing.
        e.frame = engine_.frameCount();
        applyTraceEvent(engine_, e, "<monkey>");
        ++report_.traceEvents;
        if (!o_.traceOut.empty()) trace_.push_back(traceEventToJson(e));
    }
    // The point is left empty for a cancel, which has no place on the screen.
    void finger(TraceEvent::Kind kind, int id, std::optional<Vec2> at) {
        TraceEvent e;
        e.kind = kind;
        e.id = id;
        e.point = at;
        apply(std::move(e));
    }
    void mouse(const char* what, std::optional<Vec2> at) {
        TraceEvent e;
        e.kind = TraceEvent::Kind::Mouse;
        e.mouse = what;
        e.point = at;
        apply(std::move(e));
    }
    // False when the control is gone since the scene was searched (a trace would call that a fault).
    bool onControl(TraceEvent::Kind kind, const std::string& path, double value = 0) {
        // The path is looked up again because the control lists can be hundreds of frames old. A
        // kind other than Click or Slider is taken as a dial. Callers raise their tally only when
        // this returns true.
        Object* o = engine_.scene() ? engine_.scene()->findPath(path) : nullptr;
        const bool there = o && (kind == TraceEvent::Kind::Click    ? o->get<UIButton>() != nullptr
                                 : kind == TraceEvent::Kind::Slider ? o->get<UISlider>() != nullptr
                                                                    : o->get<UIDial>() != nullptr);
        if (!there) return false;
        TraceEvent e;
        e.kind = kind;
        e.object = path;
        e.value = value;
        apply(std::move(e));
        return true;
    }

    void sceneCameIn(Scene& scene);
    void findControls(Scene& scene);
    void liftEverything();
    void moveFingers();
    void startGesture(int id);
    void moveMouse();
    // Finger 0, the mouse and a click's press all use the same pointer, so each may begin only
    // while the other two are idle.
    bool pointerFree() const { return !fingers_[0].down && !mouseDown_ && pointerBusy_ == 0; }
    void pressAControl();
    void closeTheCard();
    std::vector<Vec2> objectPoints(Scene& scene);
    // The path under which a trace finds exactly this object, or "" when its name is not unique there.
    static std::string uniquePath(Scene& scene, Object& o) {
        const std::string path = o.path();
        bool ambiguous = false;
        return scene.findPath(path, &ambiguous) == &o ? path : std::string();
    }

    // ---- checking --------------------------------------------------------------
    void fault(const std::string& what) {
        // The cap keeps a run that fails over and over from flooding the report. run() adds its
        // own faults directly, so the total can go above 20.
        if (report_.faults.size() < 20) report_.faults.push_back(what);
    }

    Engine& engine_;
    const Options& o_;
    Report& report_;
    std::mt19937_64 rng_;
    json trace_ = json::array();

    // serial_ counts scenes that became active and seenSerial_ is the value beforeFrame() last
    // handled. While they differ, a scene has come in that the monkey has not looked at yet.
    std::uint64_t serial_ = 0, seenSerial_ = 0;
    std::string sceneName_;
    // sinceLoad_ counts frames since the current scene was met, still ones included. away_ counts
    // only the frames after the still spell in a scene other than the one asked for.
    int sinceLoad_ = 0, away_ = 0;
    // Scenes that already went over their bound, so that a leak is reported once and not on every
    // later frame.
    std::map<std::string, bool> overBound_;

    Finger fingers_[kFingers];
    bool mouseDown_ = false;
    Vec2 mousePosition_{0}, mouseVelocity_{0};
    int mouseLife_ = 0;
    int pointerBusy_ = 0;  // frames until a click's press on finger 0 is over
    enum class Wanted { Nothing, Control, Replay, Home };
    // A choice waits here across frames until the pointer is free.
    Wanted wanted_ = Wanted::Nothing;

    // What the scene offers, found when it comes in.
    std::vector<std::string> buttons_, sliders_, dials_;
    std::string homeButton_, replayButton_;
    int sinceSearch_ = 0;
    std::vector<Vec2> objectPoints_;
    // Starts far above the refresh limit so that the first request searches, yet low enough that
    // counting up from it does not overflow.
    int objectPointsAge_ = 1 << 30;
};

// Ends each open press with an event of its own, so no finger or button is still held when the
// scene changes and the trace shows the same releases.
void Monkey::liftEverything() {
    for (int id = 0; id < kFingers; ++id)
        if (fingers_[id].down) {
            finger(TraceEvent::Kind::Up, id, fingers_[id].position);
            fingers_[id].down = false;
        }
    if (mouseDown_) {
        mouse("up", mousePosition_);
        mouseDown_ = false;
    }
}

void Monkey::sceneCameIn(Scene& scene) {
    // Everything learnt about the previous scene is dropped here. away_ is left alone on purpose
    // of its use: wandering through several other scenes adds up to one time away.
    sceneName_ = scene.name();
    sinceLoad_ = 0;
    objectPointsAge_ = 1 << 30;
    wanted_ = Wanted::Nothing;
    findControls(scene);
    SceneTally& t = report_.scenes[sceneName_];
    ++t.visits;
    // A still spell cut short by a scene change counts for nothing; this visit measures again.
    if (!t.measured) t.freshObjects = t.freshTweens = 0;
}

// Finds the scene's controls. The home bar is known by its behaviour ("Home"),
// and its home and replay buttons by the names its template gives them; every
// other control is found by its kind alone. Searched again now and then, for
// controls that scenes make as they run.
void Monkey::findControls(Scene& scene) {
    sinceSearch_ = 0;
    buttons_.clear();
    sliders_.clear();
    dials_.clear();
    homeButton_.clear();
    replayButton_.clear();
    // The bar is found in a walk of its own, because its buttons could be visited before it. If
    // several objects carry the behaviour, the first one counts.
    Object* homeBar = nullptr;
    scene.forEach([&](Object& o) {
        for (auto& c : o.components())
            if (c->classInfo().name == "Home" && !homeBar) homeBar = &o;
    });
    scene.forEach([&](Object& o) {
        const bool button = o.get<UIButton>() != nullptr, slider = o.get<UISlider>() != nullptr,
                   dial = o.get<UIDial>() != nullptr;
        if (!button && !slider && !dial) return;
        const std::string path = uniquePath(scene, o);
        if (path.empty()) return;
        const bool inHomeBar = homeBar && o.transform().isChildOf(homeBar->transform());
        if (button) {
            // These two are kept out of the general list so that they are pressed at their own,
            // much lower rates. A button called "Replay" outside the bar is an ordinary one.
            if (inHomeBar && o.name() == "Home") homeButton_ = path;
            else if (inHomeBar && o.name() == "Replay") replayButton_ = path;
            else buttons_.push_back(path);
        }
        // Not an else branch: an object with more than one kind of control goes into each matching
        // list.
        if (slider) sliders_.push_back(path);
        if (dial) dials_.push_back(path);
    });
}

// Screen points of the scene's own things: active objects with something on
// them, outside the UI, in front of the camera and on the screen.
std::vector<Vec2> Monkey::objectPoints(Scene& scene) {
    // Reuses the last search for 30 frames, so points can lag behind moving objects a little in
    // exchange for not walking the scene at every gesture. beforeFrame() ages the list and
    // sceneCameIn() forces a new search.
    if (objectPointsAge_ < 30) return objectPoints_;
    objectPointsAge_ = 0;
    objectPoints_.clear();
    Camera* cam = scene.mainCamera();
    // The age was reset above, so a scene without a camera also keeps its empty answer for 30
    // frames.
    if (!cam) return objectPoints_;
    scene.forEach([&](Object& o) {
        if (!o.activeInHierarchy() || o.components().empty() || o.get<UIRect>() || o.get<Camera>()) return;
        const Vec3 s = cam->worldToScreenPoint(o.transform().position());
        // Points behind the camera can still project onto the screen, hence the test on z. Its
        // negated form also drops a z that is NaN.
        if (!(s.z > 0) || s.x < 0 || s.y < 0 || s.x > o_.width || s.y > o_.height) return;
        objectPoints_.emplace_back(s.x, s.y);
    });
    return objectPoints_;
}

// Puts one finger down. It needs a current scene, which beforeFrame() has checked, and a finger
// that is up.
void Monkey::startGesture(int id) {
    Scene* scene = engine_.scene();
    Finger& f = fingers_[id];
    std::vector<Vec2> points = objectPoints(*scene);
    const bool onObject = !points.empty() && chance(0.6);
    f.position = onObject ? pick(points) : randomPoint();
    if (onObject) ++report_.actions.onObjects;
    f.down = true;
    f.age = 0;
    f.towards.reset();
    const int kind = between(0, 99);
    // Of 100 equally likely values, 0 to 44 give a tap, 45 to 84 a drag and 85 to 99 a hold, which
    // is 45, 40 and 15 percent.
    if (kind < 45) {
        f.kind = Finger::Kind::Tap;
        f.life = between(1, 6);
        ++report_.actions.taps;
    } else if (kind < 85) {
        f.kind = Finger::Kind::Drag;
        f.life = between(10, 90);
        // A speed of 2 to 40 per frame in any direction, 6.2831853 being a full turn in radians.
        // It goes unused when the drag gets a target below.
        const float speed = uniform(2, 40), angle = uniform(0, 6.2831853f);
        f.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
        // The target may turn out to be the starting point itself, and the finger then stays where
        // it is.
        if (points.size() > 1 && chance(0.35)) f.towards = pick(points);
        ++report_.actions.drags;
    } else {
        f.kind = Finger::Kind::Hold;
        f.life = between(20, 120);
        ++report_.actions.holds;
    }
    finger(TraceEvent::Kind::Down, id, f.position);
}

void Monkey::moveFingers() {
    for (int id = 0; id < kFingers; ++id) {
        Finger& f = fingers_[id];
        if (!f.down) continue;
        // A tap with life 1 is lifted on the very next frame. The last frame sends only the lift
        // or the cancel, with no move before it.
        if (++f.age >= f.life) {
            f.down = false;
            if (chance(0.03)) {
                finger(TraceEvent::Kind::Cancel, id, std::nullopt);
                ++report_.actions.cancels;
            } else {
                finger(TraceEvent::Kind::Up, id, f.position);
            }
            continue;
        }
        // A tap sends no moves, while a hold sends one each frame even when its position has not
        // changed.
        if (f.kind == Finger::Kind::Tap) continue;
        if (f.kind == Finger::Kind::Hold) {
            if (chance(0.1)) f.position += Vec2(uniform(-2, 2), uniform(-2, 2));  // a finger is never quite still
        } else if (f.towards) {
            // Each step covers 2 / left of the remaining distance: a tenth with 20 frames to go
            // and all of it with 2. The finger thus reaches its target before it is lifted, and
            // the floor of 1 keeps the last step from overshooting.
            const float left = float(f.life - f.age);
            f.position += (*f.towards - f.position) / std::max(1.0f, left * 0.5f);
        } else {
            // A wandering drag that turns a little and bounces off the screen's edges.
            const float turn = uniform(-0.15f, 0.15f), c = std::cos(turn), s = std::sin(turn);
            // Rotates the velocity by at most 0.15 radians, which keeps its speed. Both components
            // are worked out from the old velocity before it is replaced.
            f.velocity = Vec2(f.velocity.x * c - f.velocity.y * s, f.velocity.x * s + f.velocity.y * c);
            f.position += f.velocity;
            for (int axis = 0; axis < 2; ++axis) {
                const float hi = axis == 0 ? float(o_.width) : float(o_.height);
                // Turning back alone could leave the finger outside, so the position is also
                // clamped. That brings a drag which began beyond the edge back onto it.
                if (f.position[axis] < 0 || f.position[axis] > hi) {
                    f.velocity[axis] = -f.velocity[axis];
                    f.position[axis] = std::clamp(f.position[axis], 0.0f, hi);
                }
            }
        }
        finger(TraceEvent::Kind::Move, id, f.position);
    }
}

// The pointer alone, as a mouse with no touch: pressed, dragged a little, let go.
void Monkey::moveMouse() {
    if (mouseDown_) {
        // Life is counted down here, so a press with life 1 is let go on the next frame.
        if (--mouseLife_ <= 0) {
            mouse("up", mousePosition_);
            mouseDown_ = false;
        } else {
            // A press may begin slightly outside the screen, but once dragged it is kept within
            // it.
            mousePosition_ = glm::clamp(mousePosition_ + mouseVelocity_, Vec2(0), screen());
            mouse("move", mousePosition_);
        }
    } else if (pointerFree() && chance(0.004)) {
        mousePosition_ = randomPoint();
        mouseVelocity_ = Vec2(uniform(-12, 12), uniform(-12, 12));
        mouseLife_ = between(1, 60);
        mouseDown_ = true;
        // The pointer is moved first so that it is already at this place when the button goes
        // down.
        mouse("move", mousePosition_);
        mouse("down", mousePosition_);
        ++report_.actions.mousePresses;
    }
}

void Monkey::pressAControl() {
    // Chooses among the kinds present, not among the controls, so one dial is as likely as twenty
    // buttons together.
    const int kinds = int(!buttons_.empty()) + int(!sliders_.empty()) + int(!dials_.empty());
    if (kinds == 0) return;
    int k = between(0, kinds - 1);
    // k drops by one only for kinds that are present. With no buttons and k = 1, the button test
    // leaves k alone, the slider test lowers it to 0 and fails, and the dials are reached.
    if (!buttons_.empty() && k-- == 0) {
        if (onControl(TraceEvent::Kind::Click, pick(buttons_))) {
            // Set to 3 in this frame and lowered at the start of each following one, so the
            // pointer is free again three frames later.
            pointerBusy_ = 3;
            ++report_.actions.clicks;
        }
        return;
    }
    if (!sliders_.empty() && k-- == 0) {
        const std::string path = pick(sliders_);
        // The slider is needed before the event is made, because its range decides the value. It
        // may have gone since the last search.
        Object* o = engine_.scene()->findPath(path);
        UISlider* s = o ? o->get<UISlider>() : nullptr;
        if (!s) return;
        // Anywhere in the slider's range, and a little beyond either end.
        const float reach = 0.1f * (s->maxValue - s->minValue);
        if (onControl(TraceEvent::Kind::Slider, path, uniform(s->minValue - reach, s->maxValue + reach)))
            ++report_.actions.sliders;
        return;
    }
    // Reached only when the choice fell on the dials, so the list is not empty here.
    if (onControl(TraceEvent::Kind::Dial, pick(dials_), uniform(-400, 400))) ++report_.actions.dials;
}

// The card's close button lives outside the scene: it is pressed as a player
// would, with a tap at its centre.
void Monkey::closeTheCard() {
    UIModule* ui = UIModule::of(engine_);
    HouseAdvertCard* card = ui ? ui->advertCard() : nullptr;
    if (!card || !card->showing() || !card->closeButton() || !card->closeButton()->canInteract()) return;
    // Layout is brought up to date first, since the centre read below would otherwise come from an
    // older one.
    ui->layout();
    const Vec2 centre = UIRect::of(card->closeButton()->object()).screenCentre();
    Finger& f = fingers_[0];
    f.down = true;
    f.kind = Finger::Kind::Tap;
    f.position = centre;
    f.age = 0;
    // Life 2 means that moveFingers() ends the tap two frames from now. The caller must have made
    // sure that the pointer is free, because this takes over finger 0.
    f.life = 2;
    finger(TraceEvent::Kind::Down, 0, centre);
    ++report_.actions.cardCloses;
}

void Monkey::beforeFrame() {
    Scene* scene = engine_.scene();
    if (!scene) return;
    // Comes before everything else, as the control paths and object points still describe the
    // previous scene.
    if (serial_ != seenSerial_) {
        seenSerial_ = serial_;
        liftEverything();
        sceneCameIn(*scene);
    }
    ++objectPointsAge_;
    // Lowered during the still spell too, so a click made just before a scene change does not
    // block the pointer afterwards.
    if (pointerBusy_ > 0) --pointerBusy_;
    // The still frames after a load: what the scene holds then is its fresh count.
    if (++sinceLoad_ <= o_.settleFrames) return;
    // Searches on the first frame after the still spell, to catch controls made while the scene
    // settled, and then every 300 frames.
    if (++sinceSearch_ >= 300 || sinceLoad_ == o_.settleFrames + 1) findControls(*scene);

    if (sceneName_ != o_.scene) {
        if (++away_ > o_.awayFrames) {
            away_ = 0;
            // Fingers are lifted before the load so that no press is carried into the new scene.
            // The rest of the frame's input is skipped.
            liftEverything();
            TraceEvent e;
            e.kind = TraceEvent::Kind::Load;
            e.object = o_.scene;
            apply(std::move(e));
            ++report_.actions.returns;
            return;
        }
    } else {
        away_ = 0;
    }

    // Open gestures advance before new ones begin, so a finger put down in this frame starts to
    // age only in the next.
    moveFingers();
    moveMouse();

    UIModule* ui = UIModule::of(engine_);
    HouseAdvertCard* card = ui ? ui->advertCard() : nullptr;
    if (card && card->showing() && pointerFree() && chance(0.02)) closeTheCard();

    for (int id = 0; id < kFingers; ++id) {
        // Each finger is drawn for by itself: finger 0 about once in 10 frames while the pointer
        // is free, the others about once in 33 while they are up.
        if (fingers_[id].down || (id == 0 && !pointerFree())) continue;
        // More fingers join the more are down already, up to all five at times.
        if (chance(id == 0 ? 0.1 : 0.03)) startGesture(id);
    }

    // What to press is chosen whatever the fingers do; it is pressed once finger 0 is free.
    if (wanted_ == Wanted::Nothing) {
        // While nothing is waiting, replay comes up about once in 1200 frames, home about once in
        // 3000 and an ordinary control about once in 50.
        if (!replayButton_.empty() && chance(1.0 / 1200)) wanted_ = Wanted::Replay;
        else if (!homeButton_.empty() && chance(1.0 / 3000)) wanted_ = Wanted::Home;
        else if (chance(0.02)) wanted_ = Wanted::Control;
    }
    if (wanted_ != Wanted::Nothing && pointerFree()) {
        const Wanted w = wanted_;
        // Cleared before the attempt, so a control that has gone is dropped and not tried again on
        // every frame.
        wanted_ = Wanted::Nothing;
        if (w == Wanted::Control) {
            pressAControl();
        } else if (onControl(TraceEvent::Kind::Click, w == Wanted::Replay ? replayButton_ : homeButton_)) {
            pointerBusy_ = 3;
            ++(w == Wanted::Replay ? report_.actions.replays : report_.actions.homes);
        }
    }
}

void Monkey::afterFrame() {
    Scene* scene = engine_.scene();
    if (!scene) return;
    std::size_t objects = 0;
    scene->forEach([&](Object&) { ++objects; });
    const std::size_t tweens = engine_.tweens().activeCount();
    // Uses the scene's own name and not sceneName_, which is out of date when the scene changed
    // during this frame.
    SceneTally& t = report_.scenes[scene->name()];
    ++t.frames;
    t.peakObjects = std::max(t.peakObjects, objects);
    t.peakTweens = std::max(t.peakTweens, tweens);
    // A scene that came in at the end of this frame is counted from its first still frame on.
    if (serial_ != seenSerial_) return;
    if (!t.measured) {
        // A scene's first full still spell sets what it holds fresh.
        t.freshObjects = std::max(t.freshObjects, objects);
        t.freshTweens = std::max(t.freshTweens, tweens);
        // Once measured, a scene keeps its baseline, and later visits are checked against the
        // first full spell.
        if (sinceLoad_ >= o_.settleFrames) t.measured = true;
        return;
    }
    if (overBound_[scene->name()]) return;
    auto over = [&](const char* what, std::size_t n, std::size_t fresh, std::size_t margin) {
        // The bound itself is allowed: with 100 fresh and a margin of 50, 150 passes and 151 is a
        // fault.
        if (n <= fresh + margin) return false;
        fault("scene " + scene->name() + ": " + std::to_string(n) + " live " + what + " at frame " +
              std::to_string(engine_.frameCount()) + ", more than the " + std::to_string(fresh) +
              " of a fresh load and a margin of " + std::to_string(margin));
        return true;
    };
    // The tweens are not looked at when the objects are already over, so a scene name adds at most
    // one such fault to the report.
    overBound_[scene->name()] = over("objects", objects, t.freshObjects, o_.objectMargin) ||
                                over("tweens", tweens, t.freshTweens, o_.tweenMargin);
}

}  // namespace

Report run(const Options& o) {
    Report report;
    report.options = o;
    const auto started = std::chrono::steady_clock::now();

    // The store's log callback writes here by reference, so this must be declared before the
    // services and outlive them.
    std::vector<std::string> prefsLog;
    Services services;
    services.prefs = o.prefs.empty() ? std::make_shared<PrefsStore>()
                                     : std::shared_ptr<PrefsStore>(PrefsStore::openFile(o.prefs, [&](const std::string& l) {
                                           std::fprintf(stderr, "%s\n", l.c_str());
                                           prefsLog.push_back(l);
                                       }));
    services.haptics = std::make_shared<RecordingHaptics>();
    services.adverts = std::make_shared<HouseAdverts>();
    services.links = std::make_shared<RecordingLinks>();
    // Taken before the services are moved into the engine. It lets the end of the run see whether
    // the store is gone without keeping it alive.
    std::weak_ptr<PrefsStore> prefs = services.prefs;

    EngineOptions eo;
    eo.seed = o.seed;
    eo.width = o.width;
    eo.height = o.height;
    eo.scenesDir = o.scenesDir;
    eo.echoLog = false;  // a long run's log lines would bury what matters
    // A run plays as the game started afresh would, whatever ran before it in this process: its trace,
    // replayed by a new headless run, must lead to the same state.
    StaticsRegistry::instance().resetAll();
    {
        // The inner block makes the engine end before the prefs file is checked below.
        Engine engine(eo, std::move(services));
        Monkey monkey(engine, o, report);
        // Stands outside the try on purpose of the exit path: a scene that cannot be loaded is the
        // caller's error to handle, not a fault of the run.
        engine.loader().loadNow(o.scene);
        engine.setFrameStartHook([&] { monkey.beforeFrame(); });
        // binary_search needs sorted marks, and the options may hold them in any order.
        std::vector<int> marks = o.memoryMarks;
        std::sort(marks.begin(), marks.end());
        try {
            for (int f = 0; f < o.frames; ++f) {
                engine.frame(o.dt);
                monkey.afterFrame();
                // Set only after the frame is complete, so when the game throws it holds the
                // number of frames that finished.
                report.framesRun = f + 1;
                if (std::binary_search(marks.begin(), marks.end(), report.framesRun))
                    report.peakMemoryKb.emplace_back(report.framesRun, peakResidentKb());
            }
            engine.finish();
        } catch (const std::exception& e) {
            // Ends the play but not the run: the state dump and the trace are still written below,
            // which is when they are most wanted.
            report.faults.push_back("frame " + std::to_string(engine.frameCount()) + ": the game threw: " + e.what());
        }
        if (!o.dumpOut.empty()) writeOutputFile(o.dumpOut, dumpState(engine).dump(2) + "\n");
        if (!o.traceOut.empty()) writeOutputFile(o.traceOut, json{{"events", monkey.trace()}}.dump() + "\n");
    }
    // This closing sample is taken after the engine is gone and is added in every run, which is
    // why the last mark is looked for one place before the end.
    report.peakMemoryKb.emplace_back(report.framesRun, peakResidentKb());

    // Peak memory from the first mark to the last, once the run got that far.
    const auto& m = report.peakMemoryKb;
    // With marks 5000 and 50000 and 60000 frames, the samples are at 5000, 50000 and 60000, and
    // the second to last is the last mark. A run that stops at 40000 has only two samples and is
    // not checked. The size test comes first because it guards the index m.size() - 2.
    report.memoryChecked = kMemoryIsTheGames && o.memoryMarks.size() >= 2 && m.size() >= 3 &&
                           m[m.size() - 2].first == *std::max_element(o.memoryMarks.begin(), o.memoryMarks.end());
    if (report.memoryChecked) {
        // Samples are in kB and the limit is in MB, hence the factor 1024. Growth equal to the
        // limit still passes.
        const long grew = m[m.size() - 2].second - m.front().second;
        if (grew > static_cast<long>(o.memoryGrowthMb * 1024))
            report.faults.push_back("peak memory grew by " + std::to_string(grew / 1024) + " MB from frame " +
                                    std::to_string(m.front().first) + " to frame " +
                                    std::to_string(m[m.size() - 2].first) + " (at most " +
                                    std::to_string(static_cast<long>(o.memoryGrowthMb)) + " MB)");
    }

    // The store has written everything by the time it is gone; what it left must parse.
    if (!o.prefs.empty()) {
        // The lock succeeds only if something still owns the store, and then it may not have
        // finished writing.
        if (auto still = prefs.lock()) report.faults.push_back("the prefs store outlived the engine");
        std::string text;
        const std::string target = followSymlinks(o.prefs);
        const int err = readRegularFile(target, text);
        // A missing file is no fault, since a run may have had nothing to save. Any other read
        // error is.
        if (err == 0) {
            try {
                // The parsed result is not used. Only whether parsing throws matters here.
                parsePrefsJson(text, o.prefs);
            } catch (const LoadError& e) {
                report.faults.push_back(std::string("the prefs file does not parse: ") + e.what());
            }
        } else if (err != ENOENT) {
            report.faults.push_back("the prefs file cannot be read back");
        }
        // These lines were already printed as they came. Adding them here makes a complaint from
        // the store fail the run.
        for (const auto& line : prefsLog) report.faults.push_back("the prefs store complained: " + line);
    }
    // Covers loading, play, shutdown and the checks above, not the frames alone.
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return report;
}

}  // namespace fb::monkey
