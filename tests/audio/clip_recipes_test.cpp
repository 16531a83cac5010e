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

std::vector<std::string> notes(const std::string& prefix, int fromOctave, int toOctave) {
    static const char* const names[] = {"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"};
    std::vector<std::string> out;
    for (int octave = fromOctave; octave < toOctave; ++octave)
        for (const char* n : names) out.push_back(prefix + n + std::to_string(octave));
    out.push_back(prefix + "C" + std::to_string(toOctave));
    return out;
}

TEST(ClipSet, HasEveryClipTheScenesMayName) {
    std::vector<std::string> wanted{"pop1", "pop2", "pop3", "pop4", "pop5", "pop6", "pop_soft", "click", "click2",
                                    "tick", "lock_click", "unlock", "squish1", "squish2", "squish3", "squish_loop",
                                    "slime_loop", "bell", "scrape", "sand_cut", "chop", "slice", "soap_cut", "crunch",
                                    "scrub_loop", "hum_loop", "motor", "blade", "knock", "thud", "hammer", "boing",
                                    "pins", "roll_loop", "laugh", "cry", "whoosh", "zap_loop", "pluck", "ding",
                                    "tune1", "tune2", "tune3", "tune4"};
    for (const auto& range : {notes("piano_", 4, 6), notes("xylo_", 5, 7), notes("toy_", 4, 6)})
        wanted.insert(wanted.end(), range.begin(), range.end());
    const auto& names = synthesizedClipNames();
    for (const auto& w : wanted) EXPECT_TRUE(std::binary_search(names.begin(), names.end(), w)) << w;
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST(ClipSet, UnknownNamesMakeNothing) {
    EXPECT_FALSE(synthesizeClip("").has_value());
    EXPECT_FALSE(synthesizeClip("pop7").has_value());
    EXPECT_FALSE(synthesizeClip("piano_C7").has_value());
    EXPECT_FALSE(synthesizeClip("Click").has_value());
}

struct NoteCase {
    const char* name;
    int midi;
};

void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class TunedNote : public testing::TestWithParam<NoteCase> {};

TEST_P(TunedNote, SoundsItsEqualTemperedPitch) {
    const auto clip = synthesizeClip(GetParam().name);
    ASSERT_TRUE(clip.has_value());
    const double expected = 440.0 * std::pow(2.0, (GetParam().midi - 69) / 12.0);
    // Past the attack, where only the harmonic partials are left.
    for (double at : {0.15, 0.35}) {
        const double f = test::yinPitch(clip->samples, clip->sampleRate, size_t(at * clip->sampleRate));
        ASSERT_GT(f, 0.0) << "no pitch found at " << at << " s";
        EXPECT_NEAR(test::cents(f, expected), 0.0, 3.0) << f << " Hz at " << at << " s, want " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, TunedNote,
                         testing::Values(NoteCase{"piano_C4", 60}, NoteCase{"piano_A4", 69}, NoteCase{"piano_Fs5", 78},
                                         NoteCase{"piano_C6", 84}, NoteCase{"xylo_C5", 72}, NoteCase{"xylo_Gs5", 80},
                                         NoteCase{"xylo_A6", 93}, NoteCase{"xylo_C7", 96}, NoteCase{"toy_C4", 60},
                                         NoteCase{"toy_Ds5", 75}, NoteCase{"toy_C6", 84}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipSet, PopsAreDistinctFromEachOther) {
    // Each pair must differ clearly in brightness or in length: the pop-it
    // picks one at random per bubble, and twins would make that pointless.
    const std::vector<std::string> pops{"pop1", "pop2", "pop3", "pop4", "pop5", "pop6", "pop_soft"};
    std::map<std::string, std::pair<double, double>> measure;
    for (const auto& p : pops) {
        const auto clip = synthesizeClip(p);
        ASSERT_TRUE(clip.has_value());
        measure[p] = {test::spectralCentroid(clip->samples, clip->sampleRate), clip->length()};
    }
    for (size_t a = 0; a < pops.size(); ++a) {
        for (size_t b = a + 1; b < pops.size(); ++b) {
            const auto [ca, la] = measure[pops[a]];
            const auto [cb, lb] = measure[pops[b]];
            const double centroidRatio = std::max(ca, cb) / std::min(ca, cb);
            const double lengthRatio = std::max(la, lb) / std::min(la, lb);
            EXPECT_TRUE(centroidRatio > 1.1 || lengthRatio > 1.2)
                << pops[a] << " (" << ca << " Hz, " << la << " s) vs " << pops[b] << " (" << cb << " Hz, " << lb
                << " s)";
        }
    }
}

TEST(ClipSet, TunesLastTwoToFourSecondsAndTheBellRingsLong) {
    for (const char* t : {"tune1", "tune2", "tune3", "tune4"}) {
        const auto clip = synthesizeClip(t);
        ASSERT_TRUE(clip.has_value());
        EXPECT_GE(clip->length(), 2.0) << t;
        EXPECT_LE(clip->length(), 4.0) << t;
    }
    const auto bell = synthesizeClip("bell");
    ASSERT_TRUE(bell.has_value());
    EXPECT_GE(bell->length(), 3.0);
    // Still ringing two seconds in.
    EXPECT_GT(test::rms(bell->samples, size_t(2.0 * bell->sampleRate), size_t(0.2 * bell->sampleRate)),
              0.1 * test::rms(bell->samples, 0, size_t(0.2 * bell->sampleRate)));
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
