#pragma once
// The blade press: the player drags the press's blade up and down through a
// rack of pipes, and every piece it meets is knocked loose. After the 56th the
// blade is taken from the player, drops to the bottom, rises again slowly while
// the rack's clamps slide back one after the other, and the scene starts over.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class Activity1 : public fb::Behaviour {
    FB_BEHAVIOUR(Activity1)
public:
    static constexpr int kPieces = 56;

    fb::Ref<fb::Object> door;                // its tweens stop with the behaviour
    fb::Ref<fb::Object> blade;               // named "blade", with drag_blade and hitPipe on a trigger
    fb::Ref<fb::Object> ind;                 // the hint, moving until the last piece is cut
    std::vector<fb::Ref<fb::Object>> part2;  // the parts that slide back at the end, the last first
    static int countPipe;                    // pieces cut; 57 once the end has begun
    fb::Ref<fb::Sound> moveS;                // the machine moving at the end

    void start() override;
    void update() override;
    void onDisable() override;
    fb::Routine movePipe();

protected:
    void onLoaded() override;
};

}  // namespace game
