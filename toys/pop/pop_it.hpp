#pragma once
// The large double-sided pop-it board: fifteen bubbles a side. Each finger
// that touches an armed bubble pops it in with a pop sound and a light pulse;
// once every bubble of the facing side is popped the board rests half a
// second, turns over in half a second, and the side now facing the player is
// armed while the side that turned away springs back out.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class pop_it : public fb::Behaviour {
    FB_BEHAVIOUR(pop_it)
private:
    int count = 0;         // bubbles popped on the facing side since the last turn
    bool rotate1 = false;  // true: the next turn shows the back

public:
    fb::Ref<fb::Object> baseObj;           // the board body that turns over
    fb::Ref<fb::Object> back;              // holder of the back side's bubbles
    fb::Ref<fb::Object> front;             // holder of the front side's bubbles, paired with back's by child index
    std::vector<fb::Ref<fb::Sound>> popIt;  // one of them plays on each pop

    void start() override;
    void update() override;

    // Bubbles a side: the turn starts when this many have been popped.
    static constexpr int kBubblesASide = 15;

protected:
    void onLoaded() override;

private:
    void enableBack();
    void enableFront();
    fb::Routine playIt(fb::Ref<fb::Object> myobj);
};

}  // namespace game
