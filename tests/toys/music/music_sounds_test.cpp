// Notes of the tuned toys, the bell and the tunes.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip_recipes.hpp"
#include "tests/audio/signal_measures.hpp"

namespace fb::test {
namespace {

// Scenes name these clips; each must be there under exactly this name.
void expectClips(const std::vector<std::string>& wanted) {
    // The binary search relies on this list being sorted by name; in an unsorted list a clip that
    // exists could be reported as absent.
    const auto& names = synthesizedClipNames();
    for (const auto& w : wanted) EXPECT_TRUE(std::binary_search(names.begin(), names.end(), w)) << w;
}

// Lists the chromatic scale from C of the first octave up to and including C of the last. The loop
// stops before the last octave, and its C is added afterwards: octaves 4 to 6 give 24 names plus
// C6, 25 in all.
std::vector<std::string> notes(const std::string& prefix, int fromOctave, int toOctave) {
    static const char* const names[] = {"C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"};
    std::vector<std::string> out;
    for (int octave = fromOctave; octave < toOctave; ++octave)
        for (const char* n : names) out.push_back(prefix + n + std::to_string(octave));
    out.push_back(prefix + "C" + std::to_string(toOctave));
    return out;
}

TEST(MusicSounds, EveryNoteOfEachRangeAndTheTunesAreThereByName) {
    std::vector<std::string> wanted{"bell", "tune1", "tune2", "tune3", "tune4"};
    for (const auto& range : {notes("piano_", 4, 6), notes("xylo_", 5, 7), notes("toy_", 4, 6)})
        wanted.insert(wanted.end(), range.begin(), range.end());
    expectClips(wanted);
    // The two names lie just outside their ranges: the piano list ends at C6, and B4 is one
    // semitone below the xylophone's lowest C5.
    EXPECT_FALSE(synthesizeClip("piano_C7").has_value());
    EXPECT_FALSE(synthesizeClip("xylo_B4").has_value());
}

struct NoteCase {
    const char* name;
    int midi;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << c.name; }

class TunedNote : public testing::TestWithParam<NoteCase> {};

TEST_P(TunedNote, SoundsItsEqualTemperedPitch) {
    const auto clip = synthesizeClip(GetParam().name);
    ASSERT_TRUE(clip.has_value());
    // Note 69 is A4 at 440 Hz and each semitone multiplies by the twelfth root of two. For note 60
    // the exponent is -9/12, which gives about 261.6 Hz.
    const double expected = 440.0 * std::pow(2.0, (GetParam().midi - 69) / 12.0);
    // Past the attack, where only the harmonic partials are left.
    for (double at : {0.15, 0.35}) {
        const double f = yinPitch(clip->samples, clip->sampleRate, size_t(at * clip->sampleRate));
        // Stops here when no pitch was found, because the distance in cents to a frequency of zero
        // has no meaning.
        ASSERT_GT(f, 0.0) << "no pitch found at " << at << " s";
        EXPECT_NEAR(cents(f, expected), 0.0, 3.0) << f << " Hz at " << at << " s, want " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, TunedNote,
                         testing::Values(NoteCase{"piano_C4", 60}, NoteCase{"piano_A4", 69}, NoteCase{"piano_Fs5", 78},
                                         NoteCase{"piano_C6", 84}, NoteCase{"xylo_C5", 72}, NoteCase{"xylo_Gs5", 80},
                                         NoteCase{"xylo_A6", 93}, NoteCase{"xylo_C7", 96}, NoteCase{"toy_C4", 60},
                                         NoteCase{"toy_Ds5", 75}, NoteCase{"toy_C6", 84}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MusicSounds, TunesLastTwoToFourSecondsAndTheBellRingsLong) {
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
    EXPECT_GT(rms(bell->samples, size_t(2.0 * bell->sampleRate), size_t(0.2 * bell->sampleRate)),
              0.1 * rms(bell->samples, 0, size_t(0.2 * bell->sampleRate)));
}

}  // namespace
}  // namespace fb::test
