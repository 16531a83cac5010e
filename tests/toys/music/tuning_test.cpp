// The instruments as the player hears them: every note of the piano's pool,
// of the xylophone's bars and of the toy keyboard, rendered by the mixer from
// the real scenes, sounds its equal-tempered pitch (A4 = 440 Hz); ten keys at
// once do not clip; the instruments do not sound alike.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/audio_module.hpp"
#include "engine/audio/sound.hpp"
#include "tests/audio/signal_measures.hpp"
#include "tests/support/harness.hpp"
#include "tests/toys/music/music_probe.hpp"

using namespace fb;
using namespace fb::test;

namespace {

// "piano_Cs4" → 61.
int midiOf(const std::string& clip) {
    static const std::map<std::string, int> steps{{"C", 0},  {"Cs", 1}, {"D", 2},  {"Ds", 3}, {"E", 4},   {"F", 5},
                                                  {"Fs", 6}, {"G", 7},  {"Gs", 8}, {"A", 9},  {"As", 10}, {"B", 11}};
    const std::string note = clip.substr(clip.find('_') + 1);
    const std::size_t digit = note.find_first_of("0123456789");
    return 12 * (std::stoi(note.substr(digit)) + 1) + steps.at(note.substr(0, digit));
}

double nominal(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Plays one sound of the scene alone and measures the mix past the attack.
double pitchOf(Harness& h, Sound& s) {
    audioOf(h.engine())->setMixing(true);
    s.play();
    const std::vector<float> mix = mixFrames(h, 30);  // half a second
    s.stop();
    mixFrames(h, 6);  // the stop's ramp
    return yinPitch(mix, AudioModule::kSampleRate, std::size_t(0.15 * AudioModule::kSampleRate));
}

std::vector<Sound*> soundsUnder(Harness& h, const std::string& parent) {
    std::vector<Sound*> out;
    Transform& t = h.object(parent).transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (auto* s = t.child(i).object().get<Sound>()) out.push_back(s);
    return out;
}

struct Instrument {
    const char* scene;
    const char* notes;  // the parent of the note sounds
    const char* prefix;
    std::size_t count;
};

void PrintTo(const Instrument& i, std::ostream* os) { *os << i.scene; }

class Tuning : public testing::TestWithParam<Instrument> {};

TEST_P(Tuning, EveryNoteSoundsItsPitchWithinFiveCents) {
    const Instrument& in = GetParam();
    auto h = Harness::scene(in.scene);
    h->frames(1);
    const auto sounds = soundsUnder(*h, in.notes);
    ASSERT_EQ(sounds.size(), in.count);
    for (Sound* s : sounds) {
        const std::string clip = s->clip()->name;
        ASSERT_EQ(clip.rfind(in.prefix, 0), 0u) << clip;
        const double f = pitchOf(*h, *s);
        ASSERT_GT(f, 0.0) << clip << ": no pitch found";
        EXPECT_NEAR(cents(f, nominal(midiOf(clip))), 0.0, 5.0) << clip << " at " << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(MusicScenes, Tuning,
                         testing::Values(Instrument{"piano", "Notes", "piano_", 11},
                                         Instrument{"xylophone", "Xylophone/Bars", "xylo_", 8},
                                         Instrument{"keyboard", "Notes", "toy_", 8}),
                         [](const auto& info) { return std::string(info.param.scene); });

TEST(Tuning, TenKeysStruckAtOnceDoNotClip) {
    auto h = Harness::scene("piano");
    h->frames(1);
    audioOf(h->engine())->setMixing(true);
    auto sounds = soundsUnder(*h, "Notes");
    sounds.resize(10);
    for (Sound* s : sounds) s->play();
    const std::vector<float> mix = mixFrames(*h, 60);
    float peak = 0;
    std::size_t pinned = 0;
    for (float x : mix) {
        peak = std::max(peak, std::abs(x));
        if (std::abs(x) >= 0.999f) ++pinned;
    }
    EXPECT_LT(peak, 1.0f);
    EXPECT_EQ(pinned, 0u);
    EXPECT_GT(rms(mix), 0.05) << "and they are heard";
}

TEST(Tuning, ThePianoTheXylophoneAndTheToyKeyboardSoundDifferent) {
    // The same C5 on each: the xylophone is brightest at the strike and dies
    // first, the piano sings on longest.
    std::map<std::string, double> tail;
    for (const char* clip : {"piano_C5", "xylo_C5", "toy_C5"}) {
        auto h = Harness::scene("piano");
        h->frames(1);
        Sound& s = *h->object("Notes/N0").get<Sound>();
        ASSERT_TRUE(s.setClip(clip));
        audioOf(h->engine())->setMixing(true);
        s.play();
        const std::vector<float> mix = mixFrames(*h, 90);
        const std::size_t rate = AudioModule::kSampleRate;
        tail[clip] = rms(mix, rate, rate / 2) / rms(mix, 0, rate / 10);  // 1.0–1.5 s against the first 0.1 s
    }
    EXPECT_LT(tail["xylo_C5"], tail["toy_C5"]);
    EXPECT_LT(tail["xylo_C5"], tail["piano_C5"]);
    EXPECT_GT(std::abs(tail["piano_C5"] - tail["toy_C5"]), 0.02);
}

}  // namespace
