/*
 * Ties three sliders to three pipes, one to one: each changeVal method hands its own pair to bend,
 * which all three share along with a single sound. The methods are registered by name so that they
 * can be reached from outside the class; update never bends a pipe and just ends the sound when
 * the pointer lifts.
 */
#include "toys/squeeze/pipeScript.hpp"

#include "engine/input/input.hpp"
#include "toys/kit/haptic_pulse.hpp"
#include "toys/kit/load_checks.hpp"

namespace game {

using namespace fb;

FB_DESCRIBE(pipeScript) {
    d.field("pipe1", &pipeScript::pipe1).field("pipe2", &pipeScript::pipe2).field("pipe3", &pipeScript::pipe3);
    d.field("s1", &pipeScript::s1).field("s2", &pipeScript::s2).field("s3", &pipeScript::s3);
    d.field("pipeS", &pipeScript::pipeS);
    d.method("changeVal1", &pipeScript::changeVal1)
        .method("changeVal2", &pipeScript::changeVal2)
        .method("changeVal3", &pipeScript::changeVal3);
}

void pipeScript::onLoaded() {
    const char* pipes[] = {"pipe1", "pipe2", "pipe3"};
    const Ref<MeshRenderer>* refs[] = {&pipe1, &pipe2, &pipe3};
    // The two arrays run in parallel, so their order must match for a failed check to name the
    // right field. The null check comes first because the next one dereferences the pipe.
    for (int i = 0; i < 3; ++i) {
        kit::requireObject(*refs[i], pipes[i]);
        kit::require((*refs[i])->blendShapeCount() > 0, pipes[i],
                     "\"" + (*refs[i])->object().name() + "\" has no blend shape to bend");
    }
    kit::requireObject(s1, "s1");
    kit::requireObject(s2, "s2");
    kit::requireObject(s3, "s3");
    kit::requireObject(pipeS, "pipeS");
}

// Every change pulses, so dragging a slider ticks under the finger.
void pipeScript::bend(MeshRenderer& pipe, const UISlider& slider) {
    // The slider's value is used unscaled, so its own range sets how far the pipe bends: 40 on the
    // slider is weight 40.
    pipe.setBlendShapeWeight(0, slider.value());
    if (!pipeS->isPlaying()) pipeS->play();
    kit::pulse(*this, ImpactStyle::Light);
}

void pipeScript::changeVal1() { bend(*pipe1, *s1); }
void pipeScript::changeVal2() { bend(*pipe2, *s2); }
void pipeScript::changeVal3() { bend(*pipe3, *s3); }

void pipeScript::update() {
    if (input().getMouseButtonUp(0)) pipeS->stop();
}

}  // namespace game
