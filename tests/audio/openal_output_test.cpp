#include "engine/audio/openal_output.hpp"
#include "tests/support/scoped_env.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fb {
namespace {

// Each test runs in its own process, so the OpenAL driver choice made here
// through the environment holds for that test alone.

TEST(OpenAlOutput, OpeningTheDefaultDeviceIsQuietWhateverTheMachineHas) {
    Mixer mixer(44100);
    testing::internal::CaptureStderr();
    {
        OpenAlOutput out(mixer);
        for (int i = 0; i < 3; ++i) out.pump();
        if (!out.active()) EXPECT_EQ(out.framesMixed(), 0u) << "no device, no mixing";
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(OpenAlOutput, WithoutADeviceEverythingIsANoOp) {
    const test::ScopedEnv drivers("ALSOFT_DRIVERS", "no_such_backend");
    Mixer mixer(44100);
    OpenAlOutput out(mixer);
    EXPECT_FALSE(out.active());
    EXPECT_EQ(out.deviceName(), "");
    out.pump();
    EXPECT_EQ(out.framesMixed(), 0u);
}

TEST(OpenAlOutput, StreamsTheMixerToADevice) {
    // OpenAL Soft's null backend plays into nothing, but at the pace of a
    // real device, so the stream has to keep being refilled.
    const test::ScopedEnv drivers("ALSOFT_DRIVERS", "null");
    Mixer mixer(44100);
    OpenAlOutput::Options options;
    options.bufferFrames = 256;
    options.bufferCount = 3;
    OpenAlOutput out(mixer, options);
    if (!out.active()) GTEST_SKIP() << "this OpenAL build has no null backend";
    EXPECT_EQ(out.framesMixed(), 3u * 256u) << "every buffer is filled before playing";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out.framesMixed() < 20u * 256u && std::chrono::steady_clock::now() < deadline) {
        out.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(out.framesMixed(), 20u * 256u);
    EXPECT_EQ(out.framesMixed() % 256u, 0u);
}

}  // namespace
}  // namespace fb
