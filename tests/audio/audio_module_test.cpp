/*
 * Renders short engine runs to a WAV file, reads the file back and checks how long it is and where
 * the sound begins. A hook at the start of each frame plays the bell on the chosen frame and notes
 * the engine time there. That time, turned into a sample index, is where silence must end. A last
 * test gives the engine a path it cannot write and expects its constructor to throw.
 */
#include "engine/audio/audio_module.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/engine.hpp"
#include "engine/audio/sound.hpp"
#include "engine/audio/wav.hpp"
#include "engine/core/error.hpp"
#include "engine/scene/scene.hpp"
#include "tests/audio/signal_measures.hpp"
#include "tests/support/temp_dir.hpp"

using namespace fb;

namespace {

struct RenderCase {
    float dt;
    int frames;
    int playAtFrame;
};

// GoogleTest finds this by argument lookup, so it has to stay in the same namespace as RenderCase.
void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.frames << " frames of " << c.dt << " s"; }

class OfflineRender : public testing::TestWithParam<RenderCase> {};

// --audio-out: the file lasts exactly as long as the run, and a sound played
// in a frame is heard from that frame's place in the file, not before.
TEST_P(OfflineRender, FileLastsTheRunAndHoldsTheSoundWhereItPlayed) {
    const RenderCase c = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("run.wav");
    double playedAt = -1;
    {
        // The engine lives in its own block, so finish() and the destructor have both run before
        // readWav opens the file.
        Engine engine(EngineOptions{.keepEvents = true, .echoLog = false, .audioOut = path}, Services::recording());
        auto scene = std::make_unique<Scene>(engine, "t", -1);
        scene->create("Bell")->add<Sound>()->setClip("xylo_C6");
        engine.setScene(std::move(scene));
        Sound& bell = *engine.scene()->find("Bell")->get<Sound>();
        engine.setFrameStartHook([&] {
            if (engine.frameCount() == static_cast<std::uint64_t>(c.playAtFrame)) {
                bell.play();
                playedAt = engine.time();
            }
        });
        for (int f = 0; f < c.frames; ++f) engine.frame(c.dt);
        engine.finish();
    }
    const WavData wav = readWav(path);
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.sampleRate, AudioModule::kSampleRate);
    // The tolerance covers the whole run, so rounding each frame to whole samples must not add up.
    // For example, 120 frames of 1/60 s must give two seconds of audio, give or take one frame.
    const double expected = double(c.frames) * double(c.dt) * AudioModule::kSampleRate;
    EXPECT_NEAR(double(wav.frames()), expected, 1.0);

    std::vector<float> left(wav.frames());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = wav.samples[2 * i];
    const auto onset = static_cast<std::size_t>(std::llround(playedAt * AudioModule::kSampleRate));
    // Keeps the 4410-sample window measured below inside the file, so a case must play its sound
    // early enough before the run ends.
    ASSERT_LT(onset + 4410, left.size());
    for (std::size_t i = 0; i < onset; ++i) ASSERT_EQ(left[i], 0.0f) << "sound before its frame, at sample " << i;
    EXPECT_GT(test::rms(left, onset, 4410), 0.02);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, OfflineRender,
                         testing::Values(RenderCase{1.0f / 60.0f, 120, 30}, RenderCase{1.0f / 61.0f, 97, 13},
                                         RenderCase{0.0173f, 101, 50}));

TEST(AudioModule, AnUnwritableAudioFileIsALoadError) {
    test::TempDir dir;
    const std::string path = dir.file("missing/dir/run.wav");
    EXPECT_THROW(Engine(EngineOptions{.echoLog = false, .audioOut = path}, Services::recording()), LoadError);
}

}  // namespace
