#pragma once
// The pipe crusher: a pipe of one kind or another comes down the chute every
// second; a tap crushes it, its pieces come loose and fall, a crunch plays and
// the counter of crushed pipes goes up.
#include <vector>

#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"
#include "engine/ui/ui_text.hpp"

namespace game {

class pipeCrushing : public fb::Behaviour {
    FB_BEHAVIOUR(pipeCrushing)
public:
    std::vector<fb::PrefabRef> pipes;          // whole pipes tagged "pipe", their pieces as children
    int countHit = 0;                          // pipes crushed in this visit
    fb::Ref<fb::UIText> countText;             // shows countHit
    fb::Ref<fb::Object> objP;                  // where crushed pipes are gathered
    std::vector<fb::Ref<fb::Sound>> hitSound;  // one of them plays on each crush

    void start() override;
    void update() override;
    void createOne();

protected:
    void onLoaded() override;
};

}  // namespace game
