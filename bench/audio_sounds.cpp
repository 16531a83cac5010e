// A busy frame of sound: 32 playing sounds whose pitch and volume follow a
// speed every frame (as the roller's does) and that are played again whenever
// they have run out, then the mix of that 1/60 s frame. Run once with the
// mixing on (a window or --audio-out run) and once without (tests and plain
// headless runs, where only the sounds' own state is kept).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/engine.hpp"
#include "engine/audio/audio_module.hpp"
#include "engine/audio/sound.hpp"
#include "engine/behaviour/behaviour.hpp"
#include "engine/scene/scene.hpp"

using namespace fb;

namespace {

class speedFollower : public Behaviour {
    FB_BEHAVIOUR(speedFollower)
public:
    std::vector<Sound*> sounds;
    void update() override {
        const double t = time();
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            Sound* s = sounds[i];
            const float speed = 4.0f + 2.0f * static_cast<float>(std::sin(t * 3.0 + double(i)));
            s->setPitch(speed / 5.0f);
            s->setVolume(s->pitch() < 0.8f ? 0.5f : 1.0f);
            if (!s->isPlaying()) s->play();
        }
    }
};
FB_DESCRIBE(speedFollower) {}

void soundFrame(benchmark::State& state) {
    const bool mixing = state.range(0) != 0;
    EngineOptions o;
    o.echoLog = false;
    Engine engine(o, Services::recording());
    auto scene = std::make_unique<Scene>(engine, "bench", -1);
    Object* root = scene->create("Sounds");
    auto* follower = root->add<speedFollower>();
    // Loops and one-shot clips alike: the one-shot ones run out and are played again.
    const char* clips[] = {"roll_loop", "hum_loop", "pop1", "piano_C4", "squish_loop", "xylo_G5", "zap_loop", "click"};
    for (int i = 0; i < 32; ++i) {
        Sound* s = scene->create("S" + std::to_string(i), root)->add<Sound>();
        s->setClip(clips[i % 8]);
        s->setLoop(i % 2 == 0);
        follower->sounds.push_back(s);
    }
    engine.setScene(std::move(scene));
    AudioModule& audio = *audioOf(engine);
    audio.setMixing(mixing);
    constexpr float kDt = 1.0f / 60.0f;
    engine.frame(kDt);
    for (auto _ : state) {
        engine.frame(kDt);
        benchmark::DoNotOptimize(audio.lastFrameMix().data());
    }
    if (mixing && audio.lastFrameMix().size() < 2 * 735) state.SkipWithError("a frame mixed too few samples");
    state.counters["voices"] = audio.mixer().busyVoices();
}
BENCHMARK(soundFrame)->ArgName("mixing")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
