#pragma once
// The pick-and-drag procedure that the key, the knives, the blades and the
// balls share. A press picks whatever the pointer's ray meets first; if that
// object bears this behaviour's object's name, it follows the pointer at the
// depth it had when picked, and after every move the behaviour pushes its own
// object back onto its guide: a short line of local positions, so the object
// can only slide along one axis within fixed bounds.
//
// The members differ only in their guide row: the name that switches the
// guide on (or none, for a guide that always applies), three rules, and a flag
// raised whenever the third rule fires (the key's "fully inserted").
#include <array>
#include <optional>

#include "engine/behaviour/behaviour.hpp"

namespace game {

// One rule of a guide: when the local position's coordinate `axis` passes the
// test against `bound`, the whole local position becomes `set`, each coordinate
// left empty keeping the value it had.
struct GuideRule {
    enum Test { Above, Below, Off, Always };  // Off: strictly above or strictly below
    int axis = 0;                             // 0 x, 1 y, 2 z
    Test test = Always;
    float bound = 0;
    std::array<std::optional<float>, 3> set;

    // Applies the rule to p; true when it fired.
    bool apply(fb::Vec3& p) const;
};

// Guide rows read like the table they come from: (x, y, kKeep) keeps z.
inline constexpr std::nullopt_t kKeep = std::nullopt;
inline constexpr int kX = 0, kY = 1, kZ = 2;

struct GuideRow {
    const char* name = nullptr;  // null: the guide applies whatever the object is called
    std::array<GuideRule, 3> rules;
    bool* raisedByLastRule = nullptr;  // set true each time rule 3 fires; never cleared here

    // Runs the three rules in order on a local position, each reading what the
    // previous left. Returns the rules that fired, rule 1 as bit 0.
    unsigned apply(fb::Vec3& p) const;
};

class PickAndDrag : public fb::Behaviour {
public:
    explicit PickAndDrag(const GuideRow& guide) : guide_(guide) {}

    void start() override;
    void update() override;

    bool dragging() const { return isMouseDrag; }
    fb::Object* picked() const { return target.get(); }

protected:
    // Press, name test, release and move. True when the picked object was moved
    // this frame; the guide comes after that, and only then. A toy with a guide
    // and cutting of its own (the sand knife) calls this from its own update().
    bool followPointer();

    template <class C>
    static void describeDrag(fb::Describer<C>& d) {
        d.state("isMouseDrag", &PickAndDrag::isMouseDrag)
            .state("target", &PickAndDrag::target)
            .state("screenPosition", &PickAndDrag::screenPosition)
            .state("offset", &PickAndDrag::offset);
    }

private:
    const GuideRow& guide_;
    bool isMouseDrag = false;
    fb::Ref<fb::Object> target;
    fb::Vec3 screenPosition{0};
    fb::Vec3 offset{0};
};

}  // namespace game
