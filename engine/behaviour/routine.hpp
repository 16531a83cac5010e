#pragma once
// Timed routines: a behaviour method that returns Routine and waits with
// `co_await seconds(s)` or `co_await nextFrame()`.
//
// The first step runs inside the call that starts the routine. A wait of s
// seconds resumes on the first frame at which s seconds of game time have
// passed since the wait began, and never in the same frame, so a wait shorter
// than a frame advances one step a frame. A routine belongs to its behaviour
// and ends with its object or its scene. An exception thrown inside a routine
// is not swallowed: it leaves the frame loop.
#include <coroutine>
#include <exception>
#include <utility>

namespace fb {

class Routine {
public:
    enum class Wait { None, Seconds, Frame };

    struct promise_type {
        Wait wait = Wait::None;
        double seconds = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Routine() {
        if (h_) h_.destroy();
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    explicit operator bool() const { return bool(h_); }
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

// co_await seconds(0.3) — resume once 0.3 s of game time have passed.
struct seconds {
    explicit seconds(double s) : s_(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = Routine::Wait::Seconds;
        h.promise().seconds = s_;
    }
    void await_resume() const noexcept {}

private:
    double s_;
};

// co_await nextFrame() — resume in the next frame.
struct nextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = Routine::Wait::Frame; }
    void await_resume() const noexcept {}
};

}  // namespace fb
