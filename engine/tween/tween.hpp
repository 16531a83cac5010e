#pragma once
// Tweens: one property of one object animated to a target over a duration.
//
//   tweens().moveLocalY(*container, contPos, 0.6f).ease(Ease::Linear);
//   tweens().rotateLocal(*baseObj, {90, 0, 0}, 0.5f).ease(Ease::Linear).delay(0.5f)
//           .onComplete(this, &spinner::settle);
//
// A tween captures its start value when it first runs, after its delay; the
// frame in which it is made counts as its time 0. Loops: -1 endless, 0 or 1
// once; restart, yoyo or incremental. The completion callback runs after the
// last loop. A tween dies silently with its object (and its callback with the
// behaviour that owns it). Tweens of one property apply in creation order.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/ref.hpp"
#include "engine/tween/easing.hpp"

namespace fb {

class Random;

enum class LoopType { Restart, Yoyo, Incremental };

enum class RotateMode {
    Shortest,      // to an absolute orientation, the shortest way
    AddEuler,      // adds the angles to the current Euler angles
    AddLocalAxes,  // turns by the angles about the object's own axes
};

// Something with an opacity that fade tweens can animate (UI images, sprites).
class Fadeable {
public:
    virtual ~Fadeable() = default;
    virtual float opacity() const = 0;
    virtual void setOpacity(float a) = 0;
};

struct TweenState;

// A handle to a tween; the builder methods configure it before it first runs.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenState> s) : s_(std::move(s)) {}

    Tween& ease(Ease e);
    Tween& delay(float seconds);
    Tween& loops(int count, LoopType type = LoopType::Restart);
    Tween& relative(bool on = true);
    Tween& onComplete(std::function<void()> fn);
    // A callback on a component (usually the behaviour that made the tween);
    // skipped when that component has gone.
    template <class B>
    Tween& onComplete(B* owner, void (B::*method)()) {
        Ref<Component> ref(owner);
        return onComplete([ref, owner, method] {
            if (ref) (owner->*method)();
        });
    }

    bool active() const;
    bool paused() const;
    void kill();
    explicit operator bool() const { return bool(s_); }

private:
    std::shared_ptr<TweenState> s_;
};

class TweenManager {
public:
    explicit TweenManager(Random& random);
    ~TweenManager();

    Tween moveLocal(Object& o, const Vec3& target, float duration);
    Tween moveLocalX(Object& o, float target, float duration);
    Tween moveLocalY(Object& o, float target, float duration);
    Tween moveLocalZ(Object& o, float target, float duration);
    Tween move(Object& o, const Vec3& worldTarget, float duration);
    Tween rotateLocal(Object& o, const Vec3& euler, float duration, RotateMode mode = RotateMode::Shortest);
    Tween rotateLocal(Object& o, const Quat& target, float duration);
    Tween scale(Object& o, const Vec3& target, float duration);
    Tween scale(Object& o, float uniform, float duration);
    Tween scaleX(Object& o, float target, float duration);
    Tween scaleY(Object& o, float target, float duration);
    Tween scaleZ(Object& o, float target, float duration);
    // Fades the first Fadeable component of the object.
    Tween fade(Object& o, float alpha, float duration);
    // Shakes the local rotation and returns it to where it was.
    Tween shakeRotation(Object& o, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                        bool fadeOut = true);
    // Any float, bound to an object's life.
    Tween value(Object& o, std::function<float()> get, std::function<void(float)> set, float target, float duration);

    // Freezes / resumes every tween that animates the object; returns how many.
    int pause(const Object& o);
    int play(const Object& o);
    // Kills the object's tweens (optionally jumping them to their end first).
    int kill(const Object& o, bool complete = false);
    void killAll();

    // The tween slot of the frame.
    void update(float dt);
    std::size_t activeCount() const;

private:
    Tween add(std::shared_ptr<TweenState> s);
    // One axis of the local position or of the scale.
    Tween axis(Object& o, bool scale, int axis, float target, float duration);
    Random& random_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
    std::vector<std::shared_ptr<TweenState>> added_;  // made while update() runs
    bool updating_ = false;
};

}  // namespace fb
