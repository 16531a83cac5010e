#pragma once
// Runs the timed routines and the delayed and repeating calls of all
// behaviours, in the frame loop's routine slot.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behaviour/routine.hpp"

namespace fb {

class Behaviour;

class Scheduler {
public:
    // Waits compare game times with this tolerance, so that a wait of exactly
    // n frame durations resumes after n frames despite rounding.
    static constexpr double kTimeEpsilon = 1e-6;

    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The frame whose game time routines measure from.
    void setClock(double now, std::uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }

    // Runs the first step now; the rest from run().
    void start(Behaviour& owner, Routine routine);
    void stopRoutines(const Behaviour& owner);

    void invoke(Behaviour& owner, std::string method, double delay, double repeat /* < 0: once */);
    void cancelCalls(const Behaviour& owner);
    void cancelCalls(const Behaviour& owner, std::string_view method);
    bool isInvoking(const Behaviour& owner, std::string_view method) const;

    // The owner is going away: its routines and calls end silently.
    void forget(const Behaviour& owner);

    // Resumes due routines and makes due calls (the routine slot of the frame).
    void run();

    std::size_t routineCount() const;
    std::size_t callCount() const;

private:
    struct Task {
        Behaviour* owner;
        Routine::Handle handle;
        std::uint64_t since;  // frame of the last step
        double due;           // for Seconds waits
        Routine::Wait wait;
        bool dead = false;
    };
    struct Call {
        Behaviour* owner;
        std::string method;
        double due;
        double repeat;
        bool dead = false;
    };
    // Records the wait after a step, or ends the task when the routine is done.
    void afterStep(Task& t);
    void kill(Task& t);
    void compact();

    std::vector<std::unique_ptr<Task>> tasks_;
    std::vector<std::unique_ptr<Task>> newTasks_;  // started while run() iterates
    std::vector<Call> calls_;
    std::vector<Call> newCalls_;
    Task* running_ = nullptr;
    bool iterating_ = false;
    double now_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace fb
