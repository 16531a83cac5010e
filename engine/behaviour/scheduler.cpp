/*
 * Keeps routines as tasks and delayed calls as records, and advances those that are due each time
 * run() is called. setClock() must set the time and frame first, since waits and due times are
 * measured from them. While run() walks its lists, new work goes to side lists and ended work is
 * only marked dead; compact() then merges and erases. This lets routines and called methods start,
 * stop or cancel work freely without disturbing the walk.
 */
#include "engine/behaviour/scheduler.hpp"

#include <algorithm>

#include "engine/behaviour/behaviour.hpp"

namespace fb {

// Tasks hold bare coroutine handles that do not free themselves, so the frames still suspended are
// destroyed here.
Scheduler::~Scheduler() {
    for (auto& t : tasks_)
        if (t->handle) t->handle.destroy();
    for (auto& t : newTasks_)
        if (t->handle) t->handle.destroy();
}

// Only marks the task, as run() may be walking the list; compact() erases it later.
void Scheduler::kill(Task& t) {
    t.dead = true;
    // A routine that stops itself is still executing; its frame goes when it suspends.
    if (&t != running_ && t.handle) {
        t.handle.destroy();
        // Cleared so that neither the destructor nor afterStep() destroys the frame again.
        t.handle = {};
    }
}

// Runs after each step that returns normally. A task already dead here stopped itself during the
// step, and now that it is suspended its frame can go.
void Scheduler::afterStep(Task& t) {
    if (t.dead || t.handle.done()) {
        t.dead = true;
        if (t.handle) {
            t.handle.destroy();
            t.handle = {};
        }
        return;
    }
    auto& p = t.handle.promise();
    t.wait = p.wait;
    t.since = frame_;
    // Counted from this frame's game time: seconds(0.3) awaited at 2.0 is due at 2.3.
    t.due = now_ + p.seconds;
}

void Scheduler::start(Behaviour& owner, Routine routine) {
    // From here the task owns the coroutine, and the emptied Routine no longer destroys it. An
    // empty routine is ignored.
    Routine::Handle h = routine.release();
    if (!h) return;
    auto task = std::make_unique<Task>(Task{&owner, h, frame_, now_, Routine::Wait::None});
    Task& t = *task;
    // Queue before the first step so that a routine that starts routines keeps
    // their order; it is never added to the list that run() walks.
    (iterating_ ? newTasks_ : tasks_).push_back(std::move(task));
    // A routine may start another in the middle of its step, so the outer one is restored
    // afterwards, not reset to null.
    Task* outer = running_;
    running_ = &t;
    try {
        h.resume();
    } catch (...) {
        running_ = outer;
        // The dead task stays in its list, with its handle cleared, until compact() removes it.
        t.dead = true;
        h.destroy();
        t.handle = {};
        throw;
    }
    running_ = outer;
    afterStep(t);
}

void Scheduler::stopRoutines(const Behaviour& owner) {
    for (auto* list : {&tasks_, &newTasks_})
        for (auto& t : *list)
            if (!t->dead && t->owner == &owner) kill(*t);
}

// A call made during run() waits in newCalls_, so even a delay of 0 is not served before the next
// run().
void Scheduler::invoke(Behaviour& owner, std::string method, double delay, double repeat) {
    (iterating_ ? newCalls_ : calls_).push_back({&owner, std::move(method), now_ + delay, repeat});
}

void Scheduler::cancelCalls(const Behaviour& owner) {
    for (auto* list : {&calls_, &newCalls_})
        for (auto& c : *list)
            if (c.owner == &owner) c.dead = true;
}

void Scheduler::cancelCalls(const Behaviour& owner, std::string_view method) {
    for (auto* list : {&calls_, &newCalls_})
        for (auto& c : *list)
            if (c.owner == &owner && c.method == method) c.dead = true;
}

// A one-time call is marked dead before its method runs, so from inside that method this is false
// unless another call to it is pending; a repeating call still counts.
bool Scheduler::isInvoking(const Behaviour& owner, std::string_view method) const {
    for (auto* list : {&calls_, &newCalls_})
        for (auto& c : *list)
            if (!c.dead && c.owner == &owner && c.method == method) return true;
    return false;
}

void Scheduler::forget(const Behaviour& owner) {
    stopRoutines(owner);
    cancelCalls(owner);
}

void Scheduler::run() {
    iterating_ = true;
    // A guard object, so the flag is cleared and the lists are merged even when a routine or call
    // throws out of run().
    struct Reset {
        Scheduler* s;
        ~Reset() {
            s->iterating_ = false;
            s->compact();
        }
    } reset{this};

    // Newly started routines go to newTasks_, so this list neither grows nor moves during the
    // walk.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (t.dead) continue;
        bool due = false;
        switch (t.wait) {
            case Routine::Wait::Frame: due = frame_ > t.since; break;
            // The strict frame test limits a task to one step a frame, however short its wait. A
            // wait due at 2.3 resumes once the clock reads 2.299999 or more.
            case Routine::Wait::Seconds: due = frame_ > t.since && now_ + kTimeEpsilon >= t.due; break;
            case Routine::Wait::None: due = frame_ > t.since; break;
        }
        if (!due) continue;
        // Clears the old wait, so afterStep() does not read values left from the step before.
        t.handle.promise().wait = Routine::Wait::None;
        t.handle.promise().seconds = 0;
        running_ = &t;
        try {
            t.handle.resume();
        } catch (...) {
            running_ = nullptr;
            t.dead = true;
            t.handle.destroy();
            t.handle = {};
            // The exception ends this run(); tasks and calls not yet reached stay queued for the
            // next one.
            throw;
        }
        running_ = nullptr;
        afterStep(t);
    }

    // Calls follow the routines, so a routine can still cancel a call that is due this frame.
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].dead || now_ + kTimeEpsilon < calls_[i].due) continue;
        // Copy: the call may add calls and so move the vector.
        Behaviour* owner = calls_[i].owner;
        const std::string method = calls_[i].method;
        if (calls_[i].repeat < 0) {
            calls_[i].dead = true;
        } else {
            // A repeating call keeps its rhythm, at most one call a frame.
            calls_[i].due += std::max(calls_[i].repeat, 1e-4);
            // With a repeat of 0.5, a call due at 1.0 and made at 1.02 is next due at 1.5. If a
            // long frame puts the clock at 2.1, 1.5 has already passed, so the next is 2.6 and the
            // missed calls are dropped.
            if (calls_[i].due < now_) calls_[i].due = now_ + calls_[i].repeat;
        }
        // The record is updated before the call, so the method may cancel itself or throw without
        // being called again for the same due time.
        owner->callMethod(method);
    }
}

// Must not run during a walk, as erasing shifts the indices. New entries go behind the survivors,
// which keeps the order in which they were added.
void Scheduler::compact() {
    std::erase_if(tasks_, [](const std::unique_ptr<Task>& t) { return t->dead; });
    for (auto& t : newTasks_)
        if (!t->dead) tasks_.push_back(std::move(t));
    newTasks_.clear();
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
    for (auto& c : newCalls_)
        if (!c.dead) calls_.push_back(std::move(c));
    newCalls_.clear();
}

// Includes routines started during the current run() and leaves out dead ones not yet erased.
std::size_t Scheduler::routineCount() const {
    std::size_t n = 0;
    for (auto* list : {&tasks_, &newTasks_})
        for (auto& t : *list) n += !t->dead;
    return n;
}

// A repeating call counts once, however often it has been made.
std::size_t Scheduler::callCount() const {
    std::size_t n = 0;
    for (auto* list : {&calls_, &newCalls_})
        for (auto& c : *list) n += !c.dead;
    return n;
}

}  // namespace fb
