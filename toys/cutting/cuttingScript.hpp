#pragma once
// The chopping board. Every press anywhere makes the knife chop: it drops and
// springs back, the next piece of the vegetable falls off to the side and the
// board moves on a little. When only the last piece is left it falls too, the
// board slides out and a fresh vegetable of the other kind slides in on its
// own board; the two kinds take turns for ever.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class cuttingScript : public fb::Behaviour {
    FB_BEHAVIOUR(cuttingScript)
public:
    fb::Ref<fb::Object> knife;               // only its local height is tweened
    fb::Ref<fb::Object> plane;               // the board in use
    fb::Ref<fb::Object> pieces;              // its pieces, in chopping order
    std::vector<fb::Ref<fb::Object>> obj;    // the two vegetables on their boards, in turn
    std::vector<float> knifePos;             // 0: the knife's resting height, 1: the bottom of a chop
    int forceVal = 0;                        // how hard a falling piece is pushed aside
    fb::Ref<fb::Sound> cuttS;                // the chop

    void start() override;
    void update() override;

    void knifeBack();   // the knife is up again after a chop
    void vegArrived();  // the fresh vegetable is in place

protected:
    void onLoaded() override;

private:
    void takePieces();
    void drop(fb::Object* piece, bool push);

    bool clickIt = true;
    int countObj = 0;  // chops done on this vegetable
    int countVeg = 0;  // 0: obj[0] comes next, else obj[1]
    fb::Ref<fb::Object> myobj;
    fb::Ref<fb::Object> destObj;
    // The pieces as they were when the vegetable arrived: a piece that a
    // destroying volume takes away early must not make the next chop skip one.
    std::vector<fb::Ref<fb::Object>> piecesList;
    bool changing = false;  // the next vegetable is on its way
};

}  // namespace game
