/*
 * Drives the mixer directly with small clips whose output can be worked out by hand, and compares
 * what it writes sample by sample. A test starts a voice, keeps the VoiceId, changes the voice
 * through that id and renders frames to move time on, since positions and fades advance as frames
 * are mixed. The mixer is given pointers to clips, so each clip here is declared before the mixer
 * and outlives it. Exact comparisons are used where the sound must be untouched, and tolerances
 * where a fractional position may round.
 */
#include "engine/audio/mixer.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/clip_recipes.hpp"

namespace fb {
namespace {

constexpr int kRate = 44100;

AudioClip constantClip(size_t frames, float level = 0.5f, int rate = kRate) {
    return AudioClip{"constant", rate, std::vector<float>(frames, level)};
}

AudioClip sineClip(size_t frames, double hz, float level = 0.5f) {
    AudioClip c{"sine", kRate, std::vector<float>(frames)};
    for (size_t i = 0; i < frames; ++i) c.samples[i] = level * float(std::sin(2 * M_PI * hz * double(i) / kRate));
    return c;
}

// Output is interleaved stereo, two floats per frame, so frame f is at 2 * f on the left and 2 * f
// + 1 on the right. Each call carries on from where the last one stopped.
std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(2 * size_t(frames));
    m.mix(out.data(), frames);
    return out;
}

// Frames mixed, one at a time, until the voice stops playing.
int framesUntilEnd(Mixer& m, VoiceId id, int limit = 1 << 20) {
    // The limit, 1 << 20 frames or about 24 s at 44100 Hz, ends the loop for a voice that would
    // never finish, and the caller's comparison then fails instead of hanging.
    float frame[2];
    int n = 0;
    while (m.playing(id) && n < limit) {
        m.mix(frame, 1);
        ++n;
    }
    return n;
}

// The expected length is 4410 / pitch * 44100 / clipRate. At pitch 2 and 22050 Hz the two factors
// cancel and give 4410 again.
struct PitchCase {
    float pitch;
    int clipRate;
    int expectedFrames;  // of a 4410-sample clip
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << "pitch " << c.pitch << " at " << c.clipRate << " Hz"; }

class MixerPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, ScalesHowLongTheClipPlays) {
    const AudioClip clip = constantClip(4410, 0.5f, GetParam().clipRate);
    Mixer m(kRate);
    const VoiceId id = m.start(&clip, 1.0f, GetParam().pitch);
    ASSERT_TRUE(m.playing(id));
    EXPECT_NEAR(framesUntilEnd(m, id), GetParam().expectedFrames, 1);
    EXPECT_EQ(m.busyVoices(), 0);
}

TEST_P(MixerPitch, AndTheSoundLastsJustAsLong) {
    const AudioClip clip = constantClip(4410, 0.5f, GetParam().clipRate);
    Mixer m(kRate);
    m.start(&clip, 1.0f, GetParam().pitch);
    // 20000 frames is well past the longest case, 8820, so the count below sees the whole sound
    // and the silence after it. The threshold is half the clip's level of 0.5.
    const auto out = render(m, 20000);
    int audible = 0;
    for (int i = 0; i < 20000; ++i) audible += out[2 * size_t(i)] > 0.25f;
    EXPECT_NEAR(audible, GetParam().expectedFrames, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerPitch,
                         testing::Values(PitchCase{1.0f, kRate, 4410}, PitchCase{2.0f, kRate, 2205},
                                         PitchCase{0.5f, kRate, 8820}, PitchCase{3.0f, kRate, 1470},
                                         // A clip at half the output rate plays twice as long.
                                         PitchCase{1.0f, kRate / 2, 8820}, PitchCase{2.0f, kRate / 2, 4410}));

TEST(Mixer, ASingleFullVolumeClipPassesUnchanged) {
    // The limiter must leave a normal clip alone: a pop at full volume comes
    // out sample for sample on both sides.
    const auto pop = synthesizeClip("pop3");
    ASSERT_TRUE(pop.has_value());
    Mixer m(kRate);
    m.start(&*pop);
    const auto out = render(m, int(pop->samples.size()));
    for (size_t i = 0; i < pop->samples.size(); ++i) {
        ASSERT_EQ(out[2 * i], pop->samples[i]) << i;
        ASSERT_EQ(out[2 * i + 1], pop->samples[i]) << i;
    }
}

TEST(Mixer, InterpolatesBetweenSamplesWhenResampling) {
    AudioClip steps{"steps", kRate, {0.0f, 0.4f, 0.8f, 0.4f}};
    Mixer m(kRate);
    m.start(&steps, 1.0f, 0.5f);
    const auto out = render(m, 8);
    // At pitch 0.5 the position moves half a sample per frame, so frame 1 lies midway between 0.0
    // and 0.4 and gives 0.2. Frame 7 is at position 3.5, past the last sample, and blends 0.4
    // towards silence, which gives 0.2 as well.
    const float want[] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.6f, 0.4f, 0.2f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[2 * size_t(i)], want[i], 1e-6) << i;
}

TEST(Mixer, PauseKeepsThePositionAndResumesFromIt) {
    const AudioClip clip = sineClip(44100, 330.0);
    Mixer m(kRate), reference(kRate);
    const VoiceId id = m.start(&clip);
    reference.start(&clip);
    render(m, 1000);
    // The reference has not rendered anything yet, so this buffer begins at clip frame 0. That is
    // why the comparison after the pause reads it at 1000 + f.
    const auto ahead = render(reference, 20000);  // what the voice would play without a pause

    m.setPaused(id, true);
    EXPECT_FALSE(m.playing(id));
    EXPECT_TRUE(m.paused(id));
    EXPECT_DOUBLE_EQ(m.position(id), 1000.0 / kRate);
    const auto fadeOut = render(m, 5000);
    // Silent once the pause ramp is over.
    for (size_t i = 2 * 400; i < fadeOut.size(); ++i) ASSERT_EQ(fadeOut[i], 0.0f) << i;
    // The fade is heard after the pause, yet the position does not move with it. Otherwise the
    // resumed sound would skip the part used for the fade.
    EXPECT_DOUBLE_EQ(m.position(id), 1000.0 / kRate);
    EXPECT_EQ(m.busyVoices(), 1) << "a paused voice keeps its slot";

    m.setPaused(id, false);
    EXPECT_TRUE(m.playing(id));
    const auto resumed = render(m, 4000);
    // After the short ramp up, the sound is exactly what followed frame 1000.
    for (size_t f = 300; f < 4000; ++f) ASSERT_EQ(resumed[2 * f], ahead[2 * (1000 + f)]) << f;
    // 1000 frames before the pause plus 4000 after it: the frames of the ramp up count as played.
    EXPECT_DOUBLE_EQ(m.position(id), 5000.0 / kRate);
}

TEST(Mixer, ALoopedVoiceKeepsPlayingAcrossTheClipEnd) {
    const AudioClip clip = sineClip(1000, 441.0);  // ten whole periods
    Mixer m(kRate);
    const VoiceId id = m.start(&clip, 1.0f, 1.0f, true);
    const auto out = render(m, 5500);
    EXPECT_TRUE(m.playing(id));
    // 5500 frames is five passes of the 1000-frame clip plus 500, so the position wraps to 500.
    // With the loop turned off, the 500 frames left in this pass are what remains to play.
    EXPECT_NEAR(m.position(id), 500.0 / kRate, 1e-9);
    for (size_t f = 0; f + 1000 < 5500; ++f) ASSERT_EQ(out[2 * f], out[2 * (f + 1000)]) << f;

    // Turning the loop off lets it finish the pass it is in.
    m.setLoop(id, false);
    EXPECT_NEAR(framesUntilEnd(m, id), 500, 1);
}

TEST(Mixer, AOneShotEndsOnItsOwn) {
    const AudioClip clip = constantClip(300);
    Mixer m(kRate);
    const VoiceId id = m.start(&clip);
    // One frame short of the end the voice must still be playing. The two frames rendered next
    // cross the end, after which the id reports position 0 and its slot is free.
    render(m, 299);
    EXPECT_TRUE(m.playing(id));
    render(m, 2);
    EXPECT_FALSE(m.playing(id));
    EXPECT_EQ(m.position(id), 0.0);
    EXPECT_EQ(m.busyVoices(), 0);
}

TEST(Mixer, StoppingFadesOutBrieflyThenFreesTheVoice) {
    const AudioClip clip = constantClip(44100, 0.8f);
    Mixer m(kRate);
    const VoiceId id = m.start(&clip);
    render(m, 100);
    m.stop(id);
    EXPECT_FALSE(m.playing(id)) << "the id is spent at once";
    EXPECT_EQ(m.busyVoices(), 1) << "while the tail fades";
    const auto tail = render(m, 1000);
    float biggestStep = 0;
    // Compares each left sample with the one a frame earlier. Cutting off at 0.8 would be a single
    // step of 0.8, while staying under 0.01 spreads the fade over more than 80 frames.
    for (size_t f = 1; f < 1000; ++f) biggestStep = std::max(biggestStep, std::fabs(tail[2 * f] - tail[2 * f - 2]));
    EXPECT_LT(biggestStep, 0.01f) << "no click";
    EXPECT_EQ(tail[2 * 999], 0.0f);
    EXPECT_EQ(m.busyVoices(), 0);
}

TEST(Mixer, AStaleIdNeverTouchesTheVoiceNowInItsSlot) {
    const AudioClip clip = constantClip(44100, 0.5f);
    // With a single slot, the second voice has to reuse the first one's. The 1000 frames rendered
    // after the stop let the fade finish and free it.
    Mixer m(kRate, 1);
    const VoiceId old = m.start(&clip);
    m.stop(old);
    render(m, 1000);
    const VoiceId fresh = m.start(&clip);
    ASSERT_TRUE(fresh);
    EXPECT_NE(old, fresh);
    m.setVolume(old, 0.0f);
    m.setPaused(old, true);
    m.stop(old);
    EXPECT_TRUE(m.playing(fresh));
    const auto out = render(m, 500);
    // Had any of the calls with the old id reached the new voice, it would be muted, paused or
    // fading by frame 499 instead of at its full 0.5.
    EXPECT_FLOAT_EQ(out[2 * 499], 0.5f);
}

TEST(Mixer, ThirtyTwoVoicesAtFullVolumeStayWithinFullScale) {
    // Full-scale square waves in step: the worst case for a plain sum (32x).
    AudioClip square{"square", kRate, std::vector<float>(4410)};
    for (size_t i = 0; i < square.samples.size(); ++i) square.samples[i] = (i / 50) % 2 ? 1.0f : -1.0f;
    // Filled completely before any voice starts, because the mixer is given pointers to the
    // elements and a growing vector would move them.
    std::vector<AudioClip> clips;
    for (const char* name : {"pop1", "click", "knock", "piano_C4", "hum_loop", "zap_loop", "crunch", "bell"})
        clips.push_back(*synthesizeClip(name));
    for (float volume : {1.0f, 16.0f}) {
        Mixer m(kRate);
        // The squares run at slightly different pitches, 1.00 to 1.23, and loop, so their edges
        // drift against each other over the 22050 frames rendered.
        for (int v = 0; v < 24; ++v) m.start(&square, volume, 1.0f + 0.01f * float(v), true);
        for (int v = 0; v < 8; ++v) m.start(&clips[size_t(v)], volume, 1.0f, true);
        float peak = 0;
        for (int block = 0; block < 50; ++block) {
            for (float s : render(m, 441)) {
                ASSERT_TRUE(std::isfinite(s));
                peak = std::max(peak, std::fabs(s));
            }
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.85f) << "limited, not muted";
    }
}

TEST(Mixer, OutputDoesNotDependOnHowFramesAreSplitIntoBlocks) {
    // The headless render mixes one frame's duration at a time and the device
    // in its own block size; the same calls must give the same sound.
    const auto squish = synthesizeClip("squish_loop");
    const auto pop = synthesizeClip("pop2");
    // Starts from a new mixer each time and applies the controls by frames done, not by block
    // number. Every control frame is a multiple of 735, and block sizes must add up to land on
    // each one, or that control is silently skipped.
    auto run = [&](const std::vector<int>& blocks) {
        Mixer m(kRate);
        std::vector<float> all;
        int done = 0;
        VoiceId loop;
        for (int b : blocks) {
            // Controls land at fixed frames, whatever the blocks.
            if (done == 0) loop = m.start(&*squish, 0.7f, 1.0f, true);
            if (done == 735) m.start(&*pop, 1.0f, 1.5f);
            if (done == 1470) m.setVolume(loop, 0.2f);
            if (done == 2205) m.setPitch(loop, 0.8f);
            if (done == 2940) m.setPaused(loop, true);
            if (done == 3675) m.setPaused(loop, false);
            if (done == 4410) m.stop(loop);
            const auto out = render(m, b);
            all.insert(all.end(), out.begin(), out.end());
            done += b;
        }
        return all;
    };
    std::vector<int> frames60(8, 735);    // a 60 Hz game
    // 49 blocks of 15 frames make 735, so this list meets the same control points as the 60 Hz one
    // and ends at the same 5880 frames.
    std::vector<int> small(8 * 49, 15);   // tiny device blocks
    EXPECT_EQ(run(frames60), run(small));
}

TEST(Mixer, PanTurnsTheFarSideDown) {
    const AudioClip clip = constantClip(1000, 0.5f);
    Mixer m(kRate);
    const VoiceId id = m.start(&clip);
    m.setPan(id, 1.0f);
    // The last of 600 frames is checked, which leaves time for a gradual change of pan. Full right
    // silences the left side and keeps the right at 0.5, with no boost.
    const auto out = render(m, 600);
    EXPECT_FLOAT_EQ(out[2 * 599], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 599 + 1], 0.5f);
}

TEST(Mixer, WhenFullTheOldestOneShotMakesRoom) {
    const AudioClip clip = constantClip(44100);
    Mixer m(kRate, 3);
    const VoiceId loop = m.start(&clip, 1.0f, 1.0f, true);
    const VoiceId first = m.start(&clip);
    const VoiceId second = m.start(&clip);
    // All three slots are taken here. The loop is the oldest voice but is passed over, so the
    // first one-shot gives up its place.
    const VoiceId third = m.start(&clip);
    EXPECT_TRUE(third);
    EXPECT_TRUE(m.playing(loop));
    EXPECT_FALSE(m.playing(first));
    EXPECT_TRUE(m.playing(second));
    EXPECT_TRUE(m.playing(third));
}

TEST(Mixer, NothingToPlayGivesAnInvalidId) {
    Mixer m(kRate);
    const AudioClip empty{"empty", kRate, {}};
    EXPECT_FALSE(m.start(nullptr));
    EXPECT_FALSE(m.start(&empty));
    // A default VoiceId, like the made-up 12345 below, belongs to no voice. Calls made with either
    // do nothing, and the mixer still fills the buffer with silence.
    EXPECT_FALSE(m.playing(VoiceId{}));
    m.stop(VoiceId{});
    m.setVolume(VoiceId{12345}, 1.0f);
    const auto out = render(m, 64);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace fb
