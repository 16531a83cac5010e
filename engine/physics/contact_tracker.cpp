#include "engine/physics/contact_tracker.hpp"

#include <algorithm>

#include "engine/behaviour/behaviour.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/collision.hpp"
#include "engine/physics/physics_links.hpp"
#include "engine/physics/rigid_body.hpp"

namespace fb {

namespace {

// The trigger rule: a trigger meets something only when a rigid body is involved.
bool bodyInvolved(const Collider& a, const Collider& b) { return a.attachedRigidBody() || b.attachedRigidBody(); }

bool takesPart(const Collider& c) {
    return !c.detached() && c.isActiveAndEnabled() && !c.object().destroyPending();
}

// Calls `hook` on every enabled behaviour of the object, starting any that has
// not started yet, so that no hook ever runs before a behaviour's start.
template <class Hook>
void callBehaviours(Object& o, Hook&& hook) {
    // Behaviours added by a hook hear of the next contact, not of this one.
    const std::size_t n = o.components().size();
    for (std::size_t i = 0; i < n && i < o.components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o.components()[i].get());
        if (!b || !b->hookable() || !b->isActiveAndEnabled()) continue;
        if (!b->started()) {
            b->markStarted();
            b->start();
            if (!b->hookable() || !b->isActiveAndEnabled()) continue;
        }
        hook(*b);
    }
}

// The collider's object, and the object of the body it belongs to if that is another one.
template <class Hook>
void callReceivers(Collider& self, Hook&& hook) {
    Object& own = self.object();
    RigidBody* body = self.attachedRigidBody();
    Object* bodyObject = body ? &body->object() : nullptr;
    callBehaviours(own, hook);
    if (bodyObject && bodyObject != &own) callBehaviours(*bodyObject, hook);
}

}  // namespace

void ContactTracker::beginStep() {
    ++step_;
    stepContacts_.clear();
    stepIndex_.clear();
}

void ContactTracker::addContact(Collider& a, Collider& b, float distance, const Vec3& point, const Vec3& normal,
                                const Vec3& velocityA, const Vec3& velocityB) {
    Collider* ca = &a;
    Collider* cb = &b;
    Vec3 n = normal, va = velocityA, vb = velocityB;
    if (ca->link().serial > cb->link().serial) {
        std::swap(ca, cb);
        std::swap(va, vb);
        n = -n;
    }
    const Key key{ca->link().serial, cb->link().serial};
    auto [it, inserted] = stepIndex_.try_emplace(key, stepContacts_.size());
    if (inserted) {
        stepContacts_.push_back({key, ca, cb, distance, point, n, va, vb});
        return;
    }
    StepContact& sc = stepContacts_[it->second];
    if (distance < sc.distance) {
        sc.distance = distance;
        sc.point = point;
        sc.normal = n;
    }
}

void ContactTracker::endStep() {
    for (const StepContact& sc : stepContacts_) {
        auto [it, inserted] = pairs_.try_emplace(sc.key);
        Pair& p = it->second;
        if (inserted) {
            p.a = Ref<Collider>(sc.a);
            p.b = Ref<Collider>(sc.b);
            p.trigger = sc.a->isTrigger() || sc.b->isTrigger();
        }
        p.seen = step_;
        if (p.trigger) {
            if (p.touching) {
                events_.push_back({Kind::TriggerStay, p.a, p.b});
            } else if (sc.distance <= 0 && bodyInvolved(*sc.a, *sc.b)) {
                p.touching = true;
                events_.push_back({Kind::TriggerEnter, p.a, p.b});
            }
        } else if (!p.touching) {
            p.touching = true;
            events_.push_back({Kind::CollisionEnter, p.a, p.b, sc.point, sc.normal, sc.velocityA, sc.velocityB});
        }
    }
    // Pairs not seen in this step have parted; exits go in a stable order.
    std::vector<std::pair<Key, Event>> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->second.seen == step_) {
            ++it;
            continue;
        }
        if (it->second.trigger && it->second.touching)
            exits.push_back({it->first, {Kind::TriggerExit, it->second.a, it->second.b}});
        it = pairs_.erase(it);
    }
    std::sort(exits.begin(), exits.end(), [](const auto& x, const auto& y) {
        return x.first.a != y.first.a ? x.first.a < y.first.a : x.first.b < y.first.b;
    });
    for (auto& [key, e] : exits) events_.push_back(std::move(e));
}

void ContactTracker::forget(const Collider& c, bool exit) {
    const std::uint64_t serial = c.link().serial;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        if (it->first.a != serial && it->first.b != serial) {
            ++it;
            continue;
        }
        if (exit && it->second.trigger && it->second.touching)
            pendingExits_.push_back({Kind::TriggerExit, it->second.a, it->second.b});
        it = pairs_.erase(it);
    }
}

void ContactTracker::clear() {
    pairs_.clear();
    stepContacts_.clear();
    stepIndex_.clear();
    events_.clear();
    pendingExits_.clear();
}

void ContactTracker::dispatch() {
    // Hooks may forget pairs and queue exits: take the lists first.
    std::vector<Event> events;
    events.swap(pendingExits_);
    events.insert(events.end(), std::make_move_iterator(events_.begin()), std::make_move_iterator(events_.end()));
    events_.clear();
    for (const Event& e : events) deliver(e);
}

void ContactTracker::deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b || a->detached() || b->detached()) return;
    if (e.kind == Kind::TriggerExit) {
        // A collider on its way out of the scene ends its overlaps silently.
        if (a->object().destroyPending() || b->object().destroyPending()) return;
    } else if (!takesPart(*a) || !takesPart(*b)) {
        return;
    }
    switch (e.kind) {
    case Kind::TriggerEnter:
        callReceivers(*a, [&](Behaviour& h) { h.onTriggerEnter(*b); });
        callReceivers(*b, [&](Behaviour& h) { h.onTriggerEnter(*a); });
        break;
    case Kind::TriggerStay:
        callReceivers(*a, [&](Behaviour& h) { h.onTriggerStay(*b); });
        callReceivers(*b, [&](Behaviour& h) { h.onTriggerStay(*a); });
        break;
    case Kind::TriggerExit:
        callReceivers(*a, [&](Behaviour& h) { h.onTriggerExit(*b); });
        callReceivers(*b, [&](Behaviour& h) { h.onTriggerExit(*a); });
        break;
    case Kind::CollisionEnter: {
        // Each side sees the other's collider, and a normal pointing at itself.
        const Collision toA{b, &b->object(), b->attachedRigidBody(), e.velocityB - e.velocityA, e.point, e.normal};
        const Collision toB{a, &a->object(), a->attachedRigidBody(), e.velocityA - e.velocityB, e.point, -e.normal};
        callReceivers(*a, [&](Behaviour& h) { h.onCollisionEnter(toA); });
        callReceivers(*b, [&](Behaviour& h) { h.onCollisionEnter(toB); });
        break;
    }
    }
}

}  // namespace fb
