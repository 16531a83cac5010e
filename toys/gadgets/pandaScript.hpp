#pragma once
// The panda press: holding the control brings the handle down onto a panda,
// which squashes and cries; letting go raises it and, once the panda has been
// reached, it laughs. When the first panda is done the platform brings the
// second; when that one is done the press starts over a second later.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"

namespace game {

class pandaScript : public fb::Behaviour {
    FB_BEHAVIOUR(pandaScript)
public:
    fb::Ref<fb::Object> panda;    // the first panda; its animator has "pressIt"
    fb::Ref<fb::Object> handle;   // the press handle
    fb::Ref<fb::Object> moveObj;  // the platform carrying both pandas
    fb::Ref<fb::Object> panda2;   // the second panda; its animator has "play2"
    // Shared with the pandas' triggers and their completion hooks; statics
    // outlive the scene, so the start hook sets each one again.
    static bool playIt;   // the first panda is in play
    static bool playIt2;  // the second panda is in play
    static bool playS;    // the first panda has been reached: its releases laugh
    static int count;     // 0 first panda, 1 second, 2 restart due, 3 restarting
    fb::Ref<fb::Sound> laughS;

    // The handle's two ends and the platform's two stops (local positions).
    static constexpr fb::Vec3 kPressed{1.192093e-7f, 10.6f, -6.816759f};
    static constexpr fb::Vec3 kRaised{1.192093e-7f, 18.87625f, -6.816759f};
    static constexpr fb::Vec3 kFirstPanda{12.9f, 0.7374726f, -6.832795f};
    static constexpr fb::Vec3 kSecondPanda{1.192093e-7f, 0.7374726f, -6.832795f};

    void onLoaded() override;
    void start() override;
    void update() override;
    void pressIt();
    void stopIt();

private:
    fb::Routine loadScene();
    void raiseHandle();
};

}  // namespace game
