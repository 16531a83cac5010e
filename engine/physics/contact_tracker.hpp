#pragma once
// Which collider pairs touch, from one physics step to the next, turned into
// the trigger enter / stay / exit and collision-enter hooks.
//
// The world feeds the contact points of a step (addContact), then endStep()
// works out the events and dispatch() calls the hooks. Nothing is called while
// the contacts are being gathered, so hooks may change the scene at will.
//
// A trigger pair enters when the shapes first overlap (distance ≤ 0) and stays
// while Bullet keeps a contact point between them, which it does until they are
// a little apart; the small hysteresis keeps a body resting on a trigger's edge
// from flickering in and out. A solid pair enters when Bullet first reports a
// contact point (as the shapes touch, or a hair before), so the velocities
// taken at the start of that step are still the closing ones.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/ref.hpp"

namespace fb {

class Behaviour;
class Collider;

class ContactTracker {
public:
    void beginStep();
    // One contact point between a and b. normal points from b towards a;
    // the velocities are each side's at the start of the step.
    void addContact(Collider& a, Collider& b, float distance, const Vec3& point, const Vec3& normal,
                    const Vec3& velocityA, const Vec3& velocityB);
    void endStep();
    void dispatch();

    // c leaves the simulation. With exit, its touching trigger pairs get an
    // exit at the next dispatch (disabled, deactivated); without, they end
    // silently (destroyed).
    void forget(const Collider& c, bool exit);
    void clear();

    std::size_t pairCount() const { return pairs_.size(); }

private:
    struct Key {
        std::uint64_t a, b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
    };
    struct Pair {
        Ref<Collider> a, b;
        bool trigger = false;
        bool touching = false;
        std::uint64_t seen = 0;
    };
    struct StepContact {
        Key key;
        Collider* a;
        Collider* b;
        float distance;
        Vec3 point, normal, velocityA, velocityB;
    };
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    struct Event {
        Kind kind;
        Ref<Collider> a, b;
        Vec3 point{0}, normal{0}, velocityA{0}, velocityB{0};
    };

    void deliver(const Event& e);

    std::uint64_t step_ = 0;
    std::unordered_map<Key, Pair, KeyHash> pairs_;
    std::vector<StepContact> stepContacts_;
    std::unordered_map<Key, std::size_t, KeyHash> stepIndex_;
    std::vector<Event> events_;
    std::vector<Event> pendingExits_;
};

}  // namespace fb
