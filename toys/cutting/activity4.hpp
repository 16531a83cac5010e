#pragma once
// The rotary cutter: a pipe of 36 pieces lies in a machine with a row of
// blades. The machine's button swings the blades through the pipe one after the
// other; when all 36 pieces are out the blades swing back, a new pipe is laid
// in, and the button works again.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"

namespace game {

class activity4 : public fb::Behaviour {
    FB_BEHAVIOUR(activity4)
public:
    static constexpr int kPieces = 36;

    fb::Ref<fb::Object> bladeP;  // its children are the blades, each with hitBlade on a trigger
    fb::PrefabRef pieceP;        // a pipe of kPieces pieces tagged "piece"
    static int countPiece;       // pieces knocked out; 37 while the machine resets
    bool clickOnce = false;      // the button may start the blades
    fb::Ref<fb::Sound> machineS; // the blades' run
    fb::Ref<fb::Sound> moveS;    // the machine moving
    fb::Ref<fb::Object> myobj;   // the last pipe laid in

    void start() override;
    void update() override;
    void onDisable() override;
    void moveBlade();
    fb::Routine doTrue();
    fb::Routine moveAll();
    fb::Routine moveAllReverse();

protected:
    void onLoaded() override;
};

}  // namespace game
