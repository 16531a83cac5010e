#include "engine/audio/clip_recipes.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/audio/loudness.hpp"
#include "tests/audio/signal_measures.hpp"

namespace fb {
namespace {

const double kCeiling = std::pow(10.0, -1.0 / 20.0);  // -1 dBFS

// Every clip is checked on its own, so a failure names the clip.
class SynthesizedClip : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        auto made = synthesizeClip(GetParam());
        ASSERT_TRUE(made.has_value());
        clip = std::move(*made);
    }
    AudioClip clip;
};

TEST_P(SynthesizedClip, IsAudibleMonoAtTheLibraryRate) {
    EXPECT_EQ(clip.name, GetParam());
    EXPECT_EQ(clip.sampleRate, kClipSampleRate);
    EXPECT_GT(clip.length(), 0.02);
    EXPECT_GT(test::rms(clip.samples), std::pow(10.0, -40.0 / 20.0)) << "RMS under -40 dBFS";
    for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s));
}

TEST_P(SynthesizedClip, PeakStaysUnderMinusOneDbfs) { EXPECT_LE(peakAmplitude(clip.samples), kCeiling); }

TEST_P(SynthesizedClip, HasNoDcOffset) { EXPECT_LT(std::fabs(test::mean(clip.samples)), 1e-3); }

TEST_P(SynthesizedClip, IsLevelledToTheCommonLoudnessOrPeakLimited) {
    // Either it reaches the target, or a short transient could only get
    // there by going over the ceiling and stops at it instead.
    const double loudness = peakMomentaryLoudness(clip.samples, clip.sampleRate);
    const double peakDb = amplitudeToDb(peakAmplitude(clip.samples));
    const bool atTarget = std::fabs(loudness - kClipLoudnessTarget) < 0.5;
    const bool peakLimited = std::fabs(peakDb - kClipPeakCeiling) < 0.05 && loudness < kClipLoudnessTarget;
    EXPECT_TRUE(atTarget || peakLimited) << "loudness " << loudness << " dB, peak " << peakDb << " dBFS";
}

TEST_P(SynthesizedClip, OneShotsStartAndEndAtSilenceLoopsJoinWithoutASeam) {
    const auto& s = clip.samples;
    if (!isLoopClipName(clip.name)) {
        EXPECT_LT(std::fabs(s.front()), 1e-4);
        EXPECT_LT(std::fabs(s.back()), 1e-4);
        return;
    }
    // Played twice in a row, the join must look like any other stretch of the
    // loop. A click is a burst of high-frequency energy: compare the second
    // difference across the seam with its spread in the 50 ms around it.
    const size_t side = size_t(0.05 * clip.sampleRate);
    ASSERT_GT(s.size(), 2 * side);
    std::vector<float> joined(s.end() - long(side), s.end());
    joined.insert(joined.end(), s.begin(), s.begin() + long(side));
    std::vector<float> around;
    float atSeam = 0;
    for (size_t i = 1; i + 1 < joined.size(); ++i) {
        const float d2 = std::fabs(joined[i + 1] - 2 * joined[i] + joined[i - 1]);
        if (i + 2 >= side && i <= side + 1) {
            atSeam = std::max(atSeam, d2);
        } else {
            around.push_back(d2);
        }
    }
    std::sort(around.begin(), around.end());
    const float usual = around[around.size() * 99 / 100];
    EXPECT_LE(atSeam, 1.5f * usual) << "seam " << atSeam << " vs 99th percentile " << usual;
    // And the loop must not dip to silence at its ends.
    const size_t edge = size_t(0.03 * clip.sampleRate);
    const double whole = test::rms(s);
    EXPECT_GT(test::rms(s, 0, edge), 0.3 * whole);
    EXPECT_GT(test::rms(s, s.size() - edge, edge), 0.3 * whole);
}

TEST_P(SynthesizedClip, IsTheSameEveryTime) {
    // Another clip made in between must not disturb it either: each clip has
    // its own seed.
    (void)synthesizeClip(GetParam() == "pop1" ? "pop2" : "pop1");
    auto again = synthesizeClip(GetParam());
    ASSERT_TRUE(again.has_value());
    ASSERT_EQ(again->samples.size(), clip.samples.size());
    EXPECT_EQ(std::memcmp(again->samples.data(), clip.samples.data(), clip.samples.size() * sizeof(float)), 0);
}

std::string paramName(const testing::TestParamInfo<std::string>& info) { return info.param; }

INSTANTIATE_TEST_SUITE_P(All, SynthesizedClip, testing::ValuesIn(synthesizedClipNames()), paramName);

TEST(ClipSet, UnknownNamesMakeNothing) {
    EXPECT_FALSE(synthesizeClip("").has_value());
    EXPECT_FALSE(synthesizeClip("no_such_clip").has_value());
    EXPECT_FALSE(synthesizeClip("no_such_clip ").has_value());
}

TEST(ClipSet, ContentRegistersRecipesByNameAndTheLibraryMakesThemLikeAnyOther) {
    // A recipe that leaves DC, a hard start and a loud peak: the library must
    // clean and level it all the same.
    auto recipe = [](synth::Rng& rng) {
        synth::Buffer b(synth::frames(0.3), 0.0f);
        for (float& x : b) x = 0.5f + 3.0f * rng.noise();
        return b;
    };
    if (!synthesizeClip("test_recipe_burst")) registerClipRecipe("test_recipe_burst", recipe);  // once per process
    const auto& names = synthesizedClipNames();
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "test_recipe_burst"));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    const auto clip = synthesizeClip("test_recipe_burst");
    ASSERT_TRUE(clip.has_value());
    EXPECT_LE(peakAmplitude(clip->samples), kCeiling);
    EXPECT_LT(std::fabs(test::mean(clip->samples)), 1e-3);
    EXPECT_LT(std::fabs(clip->samples.front()), 1e-4);
    EXPECT_THROW(registerClipRecipe("test_recipe_burst", recipe), std::logic_error);
}

TEST(Loudness, MeasuresASineAtItsKnownLevel) {
    // The reference point of BS.1770: a full-scale 1 kHz sine on one
    // channel reads -3.01 LUFS.
    std::vector<float> sine(44100);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(2 * M_PI * 1000.0 * i / 44100.0));
    EXPECT_NEAR(peakMomentaryLoudness(sine, 44100), -3.01, 0.1);
    std::vector<float> half = sine;
    for (float& s : half) s *= 0.5f;
    EXPECT_NEAR(peakMomentaryLoudness(sine, 44100) - peakMomentaryLoudness(half, 44100), 6.02, 0.01);
}

}  // namespace
}  // namespace fb
