#pragma once
// The end of a panda's turn, called by its animation: the first panda's end
// sends the platform on to the second; the second's end has the press start
// over.
#include "engine/behaviour/behaviour.hpp"

namespace game {

class animComplete : public fb::Behaviour {
    FB_BEHAVIOUR(animComplete)
public:
    fb::Ref<fb::Object> obj1;     // shown once this panda is done
    fb::Ref<fb::Object> handle;   // the press handle
    fb::Ref<fb::Object> moveObj;  // the platform

    void onLoaded() override;
    void completed();
    void doTrue();
};

}  // namespace game
