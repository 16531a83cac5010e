/*
 * Animates object properties over time. A creator method fills a TweenState, queues it and returns
 * a Tween handle sharing that state, so chained setters take effect before the first update. Each
 * update() counts time, captures the start value once the delay is over, turns the elapsed time
 * into a loop index and a progress, and writes the result to the target. Finishing, killing or
 * losing the target just marks the state dead; update() drops dead entries after its walk, which
 * lets callbacks add and kill tweens while it runs.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/random.hpp"

namespace fb {

// Decides which from/to fields of TweenState are in use; capture() and apply() each need a case
// for every value.
enum class TweenProperty {
    Position, LocalPosition, LocalAxis, Rotation, Scale, ScaleAxis, Fade, Value, Shake,
};

// Owned jointly by the manager's list and the handles, so a handle kept after the end still reads
// a valid, dead state.
struct TweenState {
    Ref<Object> target;
    TweenProperty property = TweenProperty::LocalPosition;
    RotateMode rotateMode = RotateMode::Shortest;
    int axis = 0;

    // Targets as given, and the values captured when the tween first runs.
    Vec3 to3{0}, from3{0};
    Quat toQ{1, 0, 0, 0}, fromQ{1, 0, 0, 0};
    // toQ was given directly, so capture() must not rebuild it from to3.
    bool quatTarget = false;
    float to1 = 0, from1 = 0;
    std::function<float()> get;
    std::function<void(float)> set;
    // The same component as fadeable. The raw pointer cannot tell when the component is destroyed,
    // so it is used only while this reference holds.
    Ref<Component> fadeComponent;
    Fadeable* fadeable = nullptr;

    // Shake: offsets (Euler degrees) to pass through, ending at zero.
    Vec3 strength{0};
    // Swings per second, since capture() multiplies it by the duration.
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    std::vector<Vec3> shakeKeys;

    // elapsed includes the delay; the time spent moving is elapsed - delay.
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = kDefaultEase;
    // -1 repeats without end; otherwise at least 1.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    // The target is an offset from the start value, resolved once in capture().
    bool relative = false;
    bool fresh = true;     // not yet seen by an update: its first update is its time 0
    bool started = false;  // start value captured
    bool paused = false;
    bool dead = false;
    std::function<void()> onComplete;
};

// ---- handle -------------------------------------------------------------------

Tween& Tween::ease(Ease e) {
    // On an empty handle the setters do nothing, so a chain needs no check.
    if (s_) s_->ease = e;
    return *this;
}
Tween& Tween::delay(float seconds) {
    // The delay is subtracted from elapsed on every update, so changing it on a running tween
    // shifts its progress.
    if (s_) s_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::loops(int count, LoopType type) {
    if (s_) {
        // Any negative count means endless, and 0 becomes 1.
        s_->loops = count < 0 ? -1 : std::max(1, count);
        s_->loopType = type;
    }
    return *this;
}
Tween& Tween::relative(bool on) {
    // Read only by capture(), so it has no effect once the tween has started.
    if (s_) s_->relative = on;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    if (s_) s_->onComplete = std::move(fn);
    return *this;
}
// A paused or still delayed tween counts as active.
bool Tween::active() const { return s_ && !s_->dead; }
bool Tween::paused() const { return s_ && s_->paused; }
void Tween::kill() {
    // Leaves the property at its current value and does not run the callback.
    if (s_) s_->dead = true;
}

// ---- manager ------------------------------------------------------------------

TweenManager::TweenManager(Random& random) : random_(random) {}
TweenManager::~TweenManager() = default;

// A tween created during update(), for example by a callback, waits in added_ until the walk ends,
// so its time 0 falls in a later update.
Tween TweenManager::add(std::shared_ptr<TweenState> s) {
    (updating_ ? added_ : tweens_).push_back(s);
    return Tween(std::move(s));
}

namespace {
std::shared_ptr<TweenState> make(Object& o, TweenProperty p, float duration) {
    auto s = std::make_shared<TweenState>();
    s->target.reset(&o);
    s->property = p;
    // A negative duration becomes 0, which update() completes in one step.
    s->duration = std::max(0.0f, duration);
    return s;
}
}  // namespace

Tween TweenManager::moveLocal(Object& o, const Vec3& target, float duration) {
    auto s = make(o, TweenProperty::LocalPosition, duration);
    s->to3 = target;
    return add(s);
}
// Drives a single component, so tweens on different axes of one object can run side by side.
Tween TweenManager::axis(Object& o, bool scale, int axis, float target, float duration) {
    auto s = make(o, scale ? TweenProperty::ScaleAxis : TweenProperty::LocalAxis, duration);
    s->axis = axis;
    s->to1 = target;
    return add(s);
}
Tween TweenManager::moveLocalX(Object& o, float target, float duration) { return axis(o, false, 0, target, duration); }
Tween TweenManager::moveLocalY(Object& o, float target, float duration) { return axis(o, false, 1, target, duration); }
Tween TweenManager::moveLocalZ(Object& o, float target, float duration) { return axis(o, false, 2, target, duration); }
Tween TweenManager::move(Object& o, const Vec3& worldTarget, float duration) {
    auto s = make(o, TweenProperty::Position, duration);
    s->to3 = worldTarget;
    return add(s);
}
Tween TweenManager::rotateLocal(Object& o, const Vec3& euler, float duration, RotateMode mode) {
    auto s = make(o, TweenProperty::Rotation, duration);
    s->to3 = euler;
    // The mode settles what euler means: a target for Shortest, an amount to turn by for the two
    // Add modes.
    s->rotateMode = mode;
    return add(s);
}
Tween TweenManager::rotateLocal(Object& o, const Quat& target, float duration) {
    auto s = make(o, TweenProperty::Rotation, duration);
    // Slerp needs unit quaternions. The mode stays Shortest, the only one that reads toQ.
    s->toQ = glm::normalize(target);
    s->quatTarget = true;
    return add(s);
}
Tween TweenManager::scale(Object& o, const Vec3& target, float duration) {
    auto s = make(o, TweenProperty::Scale, duration);
    s->to3 = target;
    return add(s);
}
Tween TweenManager::scale(Object& o, float uniform, float duration) { return scale(o, Vec3(uniform), duration); }
Tween TweenManager::scaleX(Object& o, float target, float duration) { return axis(o, true, 0, target, duration); }
Tween TweenManager::scaleY(Object& o, float target, float duration) { return axis(o, true, 1, target, duration); }
Tween TweenManager::scaleZ(Object& o, float target, float duration) { return axis(o, true, 2, target, duration); }
Tween TweenManager::fade(Object& o, float alpha, float duration) {
    auto s = make(o, TweenProperty::Fade, duration);
    s->to1 = alpha;
    // Only the first Fadeable component is faded.
    for (auto& c : o.components())
        if (auto* f = dynamic_cast<Fadeable*>(c.get())) {
            s->fadeComponent.reset(c.get());
            s->fadeable = f;
            break;
        }
    // Nothing to fade: the tween still runs its time and its callback.
    return add(s);
}
Tween TweenManager::shakeRotation(Object& o, float duration, const Vec3& strength, int vibrato, float randomness,
                                  bool fadeOut) {
    auto s = make(o, TweenProperty::Shake, duration);
    s->strength = strength;
    s->vibrato = std::max(1, vibrato);
    s->randomness = randomness;
    s->fadeOut = fadeOut;
    s->ease = Ease::Linear;
    return add(s);
}
// get is called once, when the tween starts, and set on each update after that. The object is not
// changed here; it ties the tween to a lifetime and lets pause, play and kill find it.
Tween TweenManager::value(Object& o, std::function<float()> get, std::function<void(float)> set, float target,
                          float duration) {
    auto s = make(o, TweenProperty::Value, duration);
    s->get = std::move(get);
    s->set = std::move(set);
    s->to1 = target;
    return add(s);
}

namespace {

float component(const Vec3& v, int axis) { return v[axis]; }

// Must run once only, since a relative target is made absolute in place: from 2 with an offset of
// 3 the target becomes 5, and a second run would make it 7. Running it after the delay means the
// tween starts from the value the property has by then.
void capture(TweenState& s, Random& random) {
    Transform& t = s.target->transform();
    switch (s.property) {
        case TweenProperty::Position:
            s.from3 = t.position();
            if (s.relative) s.to3 += s.from3;
            break;
        case TweenProperty::LocalPosition:
            s.from3 = t.localPosition();
            if (s.relative) s.to3 += s.from3;
            break;
        case TweenProperty::LocalAxis:
            s.from1 = component(t.localPosition(), s.axis);
            if (s.relative) s.to1 += s.from1;
            break;
        case TweenProperty::Scale:
            s.from3 = t.localScale();
            if (s.relative) s.to3 += s.from3;
            break;
        case TweenProperty::ScaleAxis:
            s.from1 = component(t.localScale(), s.axis);
            if (s.relative) s.to1 += s.from1;
            break;
        case TweenProperty::Rotation:
            s.fromQ = t.localRotation();
            s.from3 = t.localEulerAngles();
            // A relative turn adds Euler angles before the conversion. The Add modes keep to3 as
            // it is and ignore the relative flag.
            if (s.rotateMode == RotateMode::Shortest && !s.quatTarget)
                s.toQ = quatFromEuler(s.relative ? s.from3 + s.to3 : s.to3);
            break;
        case TweenProperty::Fade:
            s.from1 = s.fadeComponent && s.fadeable ? s.fadeable->opacity() : 0;
            if (s.relative) s.to1 += s.from1;
            break;
        case TweenProperty::Value:
            s.from1 = s.get();
            if (s.relative) s.to1 += s.from1;
            break;
        case TweenProperty::Shake: {
            s.fromQ = t.localRotation();
            // One swing per vibrato step over the duration, alternating sides,
            // turned away from the pure axis by up to `randomness` degrees.
            const int swings = std::max(2, static_cast<int>(std::lround(s.vibrato * std::max(s.duration, 0.1f))));
            // Vibrato 10 over 0.5 s gives 5 swings. The floor of 2 gives even a very short shake
            // one swing to each side.
            s.shakeKeys.clear();
            for (int k = 0; k < swings; ++k) {
                // With 5 swings the strength falls as 1, 0.8, 0.6, 0.4, 0.2.
                const float fade = s.fadeOut ? 1.0f - float(k) / float(swings) : 1.0f;
                const float side = (k % 2 == 0) ? 1.0f : -1.0f;
                // Each swing draws three numbers from the shared generator, so adding or
                // reordering draws changes the results of a seeded run.
                const float spread = glm::radians(random.range(-s.randomness, s.randomness));
                Vec3 dir(side * std::cos(spread), side * std::sin(spread), side * std::cos(spread * 0.5f));
                dir.x *= random.range(0.6f, 1.0f);
                dir.y = side * random.range(0.6f, 1.0f) * std::cos(spread * 0.7f);
                s.shakeKeys.push_back(s.strength * dir * fade);
            }
            // The closing key brings the rotation back to where it began.
            s.shakeKeys.push_back(Vec3(0));
            break;
        }
    }
    s.started = true;
}

// Applies the tween at loop `loop`, eased progress e (0..1 within that loop).
void apply(TweenState& s, int loop, float e) {
    Transform& t = s.target->transform();
    float forward = e;
    float base = 0;  // how many whole spans an incremental loop has added
    // Odd loops run backwards: progress 0.25 becomes 0.75.
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) forward = 1 - e;
    // From 0 to 10, loop 2 at progress 0.5 gives 2.5 spans, so 25.
    if (s.loopType == LoopType::Incremental) base = float(loop);
    auto lerp3 = [&](const Vec3& a, const Vec3& b) { return a + (b - a) * (base + forward); };
    auto lerp1 = [&](float a, float b) { return a + (b - a) * (base + forward); };
    switch (s.property) {
        case TweenProperty::Position: t.setPosition(lerp3(s.from3, s.to3)); break;
        case TweenProperty::LocalPosition: t.setLocalPosition(lerp3(s.from3, s.to3)); break;
        case TweenProperty::LocalAxis: {
            // The vector is read back on each call so that the other two components keep whatever
            // else has set them.
            Vec3 p = t.localPosition();
            p[s.axis] = lerp1(s.from1, s.to1);
            t.setLocalPosition(p);
            break;
        }
        case TweenProperty::Scale: t.setLocalScale(lerp3(s.from3, s.to3)); break;
        case TweenProperty::ScaleAxis: {
            Vec3 p = t.localScale();
            p[s.axis] = lerp1(s.from1, s.to1);
            t.setLocalScale(p);
            break;
        }
        case TweenProperty::Rotation: {
            const float k = base + forward;
            switch (s.rotateMode) {
                case RotateMode::Shortest:
                    if (s.loopType == LoopType::Incremental) {
                        // Each loop turns on by the same difference.
                        const Quat step = s.toQ * glm::inverse(s.fromQ);
                        // The finished turns are rebuilt from the start rotation each time, so no
                        // state is carried between frames. From 0 to 90 degrees, loop 2 runs from
                        // 180 to 270. The work grows with the loop number.
                        Quat q = s.fromQ;
                        for (int i = 0; i < loop; ++i) q = step * q;
                        t.setLocalRotation(glm::slerp(q, step * q, forward));
                    } else {
                        t.setLocalRotation(glm::slerp(s.fromQ, s.toQ, forward));
                    }
                    break;
                // Interpolates the angles themselves, so 360 is a full turn; slerp would see equal
                // ends and not move.
                case RotateMode::AddEuler: t.setLocalEulerAngles(s.from3 + s.to3 * k); break;
                case RotateMode::AddLocalAxes: t.setLocalRotation(s.fromQ * quatFromEuler(s.to3 * k)); break;
            }
            break;
        }
        case TweenProperty::Fade:
            if (s.fadeComponent && s.fadeable) s.fadeable->setOpacity(lerp1(s.from1, s.to1));
            break;
        case TweenProperty::Value: s.set(lerp1(s.from1, s.to1)); break;
        case TweenProperty::Shake: {
            // e runs through the keys; the rotation starts and ends where it was.
            const float pos = e * float(s.shakeKeys.size());
            // At e = 1 pos equals the number of keys, one past the last index. With 6 keys, e =
            // 0.25 gives pos 1.5: halfway from key 0 to key 1.
            const int k = std::min(static_cast<int>(pos), static_cast<int>(s.shakeKeys.size()) - 1);
            const Vec3 a = k == 0 ? Vec3(0) : s.shakeKeys[k - 1];
            const Vec3 b = s.shakeKeys[k];
            // The loop type plays no part in a shake: each loop runs through the same keys
            // forwards.
            const Vec3 offset = e >= 1 ? Vec3(0) : a + (b - a) * (pos - float(k));
            t.setLocalRotation(s.fromQ * quatFromEuler(offset));
            break;
        }
    }
}

}  // namespace

void TweenManager::update(float dt) {
    updating_ = true;
    // The list cannot grow or shrink during the walk: add() fills added_ and killAll() only marks,
    // so s stays valid across callbacks.
    for (std::size_t i = 0; i < tweens_.size(); ++i) {
        TweenState& s = *tweens_[i];
        if (s.dead) continue;
        if (!s.target) {  // its object is gone: the tween dies silently
            s.dead = true;
            continue;
        }
        if (s.paused) continue;
        // The first update does not count its dt, so a tween without delay shows its start value
        // then. A paused tween stays fresh until it plays.
        if (s.fresh) s.fresh = false;
        else s.elapsed += dt;
        // The tolerance stops rounding in the summed frame times from holding the start back by
        // one frame.
        if (s.elapsed + 1e-6f < s.delay) continue;
        if (!s.started) capture(s, random_);

        // The tolerance can let elapsed fall a hair short of the delay, hence the floor at 0.
        const float run = std::max(0.0f, s.elapsed - s.delay);
        bool finished = false;
        int loop = 0;
        float progress = 1;
        // With no duration, a finite tween jumps to the end of its last loop and finishes; an
        // endless one writes its end value on every update.
        if (s.duration <= 0) {
            loop = s.loops < 0 ? 0 : s.loops - 1;
            finished = s.loops >= 0;
        } else {
            // The tolerance only decides the loop, so that exactly n frames of
            // a duration land on its end rather than a hair before it.
            loop = static_cast<int>(std::floor((run + 1e-6) / s.duration));
            // A duration of 0.5 and a run of 1.2 give loop 2, progress 0.4. When the tolerance has
            // rounded the loop up, the difference is slightly negative and is clamped to 0.
            progress = std::clamp(static_cast<float>(run / s.duration - loop), 0.0f, 1.0f);
            // Time past the end is cut back to the end of the last loop, so the final value is
            // exact however long the frame was. With two yoyo loops that is loop 1 at progress 1,
            // the start value.
            if (s.loops >= 0 && loop >= s.loops) {
                finished = true;
                loop = s.loops - 1;
                progress = 1;
            }
        }
        // A shake takes the raw progress, so setting an ease on it has no effect.
        apply(s, loop, s.property == TweenProperty::Shake ? progress : evaluateEase(s.ease, progress));
        if (finished) {
            // Marked dead before the callback, so a kill of the same object from inside it skips
            // this tween and cannot complete it twice.
            s.dead = true;
            if (s.onComplete) {
                // Moved to a local so the function stays alive while it runs, even if it sets a
                // new callback through its handle.
                auto fn = std::move(s.onComplete);
                fn();
            }
        }
    }
    updating_ = false;
    // Dead entries go first, then the tweens made during the walk join for the next update.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->dead; });
    for (auto& s : added_) tweens_.push_back(std::move(s));
    added_.clear();
}

// Returns how many tweens this call paused; those already paused are not counted. Time stands
// still for them, delay included.
int TweenManager::pause(const Object& o) {
    int n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& s : *list)
            if (!s->dead && s->target.get() == &o && !s->paused) {
                s->paused = true;
                ++n;
            }
    return n;
}

int TweenManager::play(const Object& o) {
    int n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& s : *list)
            if (!s->dead && s->target.get() == &o && s->paused) {
                s->paused = false;
                ++n;
            }
    return n;
}

// With complete, a finite tween jumps to its final value before its callback runs. An endless one
// has no final value and stays where it is, but its callback still runs.
int TweenManager::kill(const Object& o, bool complete) {
    int n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& s : *list) {
            if (s->dead || s->target.get() != &o) continue;
            if (complete && s->loops >= 0) {
                // A tween still in its delay has no start value or shake keys yet, and apply()
                // needs them.
                if (!s->started) capture(*s, random_);
                apply(*s, s->loops - 1, 1);
            }
            s->dead = true;
            ++n;
            if (complete && s->onComplete) {
                auto fn = std::move(s->onComplete);
                fn();
            }
        }
    return n;
}

// Runs no callbacks and writes no final values. During update() the lists must stay intact, so the
// entries are only marked and get removed later.
void TweenManager::killAll() {
    for (auto& s : tweens_) s->dead = true;
    for (auto& s : added_) s->dead = true;
    if (!updating_) {
        tweens_.clear();
        added_.clear();
    }
}

// Includes paused and delayed tweens, and those whose object is gone until update() notices.
std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (auto* list : {&tweens_, &added_})
        for (auto& s : *list) n += !s->dead;
    return n;
}

}  // namespace fb
