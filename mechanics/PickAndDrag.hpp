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
// raised whenever the third rule fires (the key's "fully inserted"). A member
// is declared with FB_DRAG_MEMBER in its header and its row given with
// FB_DRAG_GUIDE beside its registration.
//
// A toy with a guide and a game of its own (the sand knife) derives from
// PickAndDrag without a row and runs the steps itself, in this order every
// frame: press(), release(), then move() while it lets the object follow.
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
    // Without a row the object follows the pointer and nothing guides it.
    explicit PickAndDrag(const GuideRow* guide = nullptr) : guide_(guide) {}

    void start() override;
    void update() override;

    bool dragging() const { return isMouseDrag; }
    fb::Object* picked() const { return target.get(); }
    // Ends the drag under way and leaves the object where it is; the next press
    // on it starts the next drag. For a toy that takes the object from the player
    // for a while without removing the behaviour.
    void endDrag() { isMouseDrag = false; }

protected:
    // The object of the first collider under the pointer, at any distance, or null.
    // The object whose collider the ray meets, not the body it may belong to: a key
    // or a knife is dragged by the part that was touched.
    fb::Object* objectUnderPointer() const;

    // On the frame the button goes down: picks, and starts a drag when the picked
    // object bears this object's name. True when the button went down this frame.
    bool press();
    // On the frame the button goes up: ends the drag. True when it went up this frame.
    bool release();
    // While dragging: puts the picked object under the pointer at the depth it was
    // picked at, keeping the grip point. True when it moved it.
    bool move();
    // Pushes this behaviour's own object back onto the guide row, when the row
    // applies to its name.
    void applyGuide();

    template <class C>
    static void describeDrag(fb::Describer<C>& d) {
        d.state("isMouseDrag", &PickAndDrag::isMouseDrag)
            .state("target", &PickAndDrag::target)
            .state("screenPosition", &PickAndDrag::screenPosition)
            .state("offset", &PickAndDrag::offset);
    }

private:
    const GuideRow* guide_;
    bool isMouseDrag = false;
    fb::Ref<fb::Object> target;
    fb::Vec3 screenPosition{0};
    fb::Vec3 offset{0};
};

}  // namespace game

// Declares a member of the family (in its header, inside namespace game): a
// behaviour class that runs the shared drag with its own guide row.
#define FB_DRAG_MEMBER(C)                                  \
    class C : public ::game::PickAndDrag {                 \
        FB_BEHAVIOUR(C)                                    \
    public:                                                \
        C() : ::game::PickAndDrag(&guideRow()) {}          \
        static const ::game::GuideRow& guideRow();         \
    }

// Gives a member its guide row (name, the three rules, optionally the flag rule 3
// raises) and registers it with the drag's fields; in a .cpp inside namespace game.
#define FB_DRAG_GUIDE(C, ...)                              \
    const ::game::GuideRow& C::guideRow() {                \
        static constexpr ::game::GuideRow kRow{__VA_ARGS__}; \
        return kRow;                                       \
    }                                                      \
    FB_DESCRIBE(C) { describeDrag(d); }
