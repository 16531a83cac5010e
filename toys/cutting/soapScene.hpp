#pragma once
// Soap slicing: a bar of 80 soap pieces under a knife the player drags up and
// down. Once all 80 are knocked out, the knife is taken from the player and
// glides back to the top, a new bar is put in place, and 0.8 s later the knife
// can be dragged again. Endless.
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"

namespace game {

class soapScene : public fb::Behaviour {
    FB_BEHAVIOUR(soapScene)
public:
    static constexpr int kPieces = 80;

    fb::Ref<fb::Object> knife;  // named "knife", with drag_knife and hitSoap on a trigger
    fb::PrefabRef soap;         // a bar of kPieces pieces tagged "soap"
    static int soapVal;         // pieces out of the current bar; 81 while the knife returns
    fb::Ref<fb::Object> obj;    // the newest bar

    void start() override;
    void update() override;
    void createOne();
    fb::Routine enableKnife();

protected:
    void onLoaded() override;
};

}  // namespace game
