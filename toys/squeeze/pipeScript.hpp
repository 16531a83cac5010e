#pragma once
// Three bendable pipes, each bent by its own slider: the slider's value is the
// bend's blend weight (0 straight … 100 fully bent). The bending sound runs
// while a slider moves and stops when the finger lifts.
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/ui_slider.hpp"

namespace game {

class pipeScript : public fb::Behaviour {
    FB_BEHAVIOUR(pipeScript)
public:
    fb::Ref<fb::MeshRenderer> pipe1, pipe2, pipe3;
    fb::Ref<fb::UISlider> s1, s2, s3;
    fb::Ref<fb::Sound> pipeS;

    void changeVal1();
    void changeVal2();
    void changeVal3();
    void update() override;

protected:
    void onLoaded() override;

private:
    void bend(fb::MeshRenderer& pipe, const fb::UISlider& slider);
};

}  // namespace game
