#pragma once
// What the two double-sided pop-it boards share: every finger on an armed
// bubble pops it with a random pop sound and, while vibration is on, a pulse;
// once every bubble of the facing side is popped the board rests half a
// second, turns over in half a second, and arms the side now facing the
// player while the side that turned away springs back out. The boards differ
// only in how a bubble pops and springs back, the pulse, and their size.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/services/haptics.hpp"

namespace game {

class PopBoard : public fb::Behaviour {
public:
    fb::Ref<fb::Object> baseObj;            // the board body that turns over
    fb::Ref<fb::Object> back;               // holder of the back side's bubbles
    fb::Ref<fb::Object> front;              // holder of the front side's bubbles, paired with back's by child index
    std::vector<fb::Ref<fb::Sound>> popIt;  // one of them plays on each pop

    void start() override;
    void update() override;

protected:
    PopBoard(int bubblesASide, fb::ImpactStyle pulse) : bubblesASide_(bubblesASide), pulse_(pulse) {}

    // The bubble's own pop (before its collider is disarmed) and its spring back.
    virtual void popIn(fb::Object& bubble) = 0;
    virtual void springBack(fb::Object& bubble) = 0;

    // The fields in the order both boards declare them, and the turn callbacks.
    template <class Board>
    static void describeBoard(fb::Describer<Board>& d) {
        d.state("count", &PopBoard::count).state("rotate1", &PopBoard::rotate1);
        d.field("baseObj", &PopBoard::baseObj).field("back", &PopBoard::back).field("front", &PopBoard::front);
        d.field("popIt", &PopBoard::popIt);
        d.method("enableBack", &PopBoard::enableBack).method("enableFront", &PopBoard::enableFront);
    }

    void onLoaded() override;

    int count = 0;         // bubbles popped on the facing side since the last turn
    bool rotate1 = false;  // true: the next turn shows the back

private:
    void enableBack();
    void enableFront();
    const int bubblesASide_;
    const fb::ImpactStyle pulse_;
};

}  // namespace game
