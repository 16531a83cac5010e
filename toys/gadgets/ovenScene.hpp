#pragma once
// The oven: dirty oven doors slide in one after another; while the player
// scrubs, the count climbs in percent, and once it passes 100 the clean door
// slides out and goes, a sparkle bursts, and the next dirty one slides in.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/io/prefab.hpp"
#include "engine/ui/ui_text.hpp"

namespace game {

class ovenScene : public fb::Behaviour {
    FB_BEHAVIOUR(ovenScene)
public:
    fb::Ref<fb::UIText> count;     // "N%"
    fb::Ref<fb::Object> fill;      // its image's fill amount is how clean the current door is
    fb::Ref<fb::Object> prev;      // the door on its way out
    fb::PrefabRef nextObj;         // the dirty door, cloned once a cycle; carries a disabled destPrev
    fb::Ref<fb::Object> sponge;
    fb::Ref<fb::Object> soundObj;  // shown with the sponge while a door can be cleaned
    fb::PrefabRef part1;           // the completion burst
    fb::Ref<fb::Sound> partS;      // played on completion

    void onLoaded() override;
    void start() override;
    void update() override;

    // The door being cleaned now (null before the first one arrives).
    fb::Object* current() const { return myObj.get(); }

private:
    fb::Routine createObj();
    float fillAmount() const;

    float val3 = 0;         // progress in percent
    bool complete = false;  // the current door can still be completed
    fb::Ref<fb::Object> myObj;
};

}  // namespace game
