#pragma once
// Pipe slicing: a tray slides in, a pipe drops onto it with a bounce, and the
// knife is handed to the player, who slides it down through the pipe's end.
// The cut end flies off and the pipe goes to the tray, which carries it aside
// while a second pipe drops in; after the second cut the scene starts over.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"

namespace game {

class cutting2 : public fb::Behaviour {
    FB_BEHAVIOUR(cutting2)
public:
    fb::Ref<fb::Object> box;    // the tray that takes the cut pipes
    fb::PrefabRef pipe;         // a pipe whose cuttable end is one child tagged "pipe"
    fb::Ref<fb::Object> knife;  // named "knife", with hitPipe2 on a trigger; its drag comes once a pipe has landed
    fb::Ref<fb::Object> ind;    // the hint, moving until the second pipe has landed
    static int countPipe;       // pipe ends cut; 2 and 4 mark the first and second cut handled
    fb::Ref<fb::Sound> pipeS;   // a pipe landing

    void start() override;
    void update() override;
    fb::Routine createOne();
    fb::Routine moveBlade();

protected:
    void onLoaded() override;

private:
    void takeKnifeBack(float duration, int mark);
    void handKnifeOver();
    void dropPipe(const fb::Vec3& from);
};

}  // namespace game
