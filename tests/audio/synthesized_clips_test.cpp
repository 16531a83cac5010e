#include "engine/audio/synthesized_clips.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/clip_fingerprint.hpp"
#include "engine/audio/clip_recipes.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

bool sameBits(const AudioClip& a, const AudioClip& b) {
    return a.sampleRate == b.sampleRate && a.samples.size() == b.samples.size() &&
           std::memcmp(a.samples.data(), b.samples.data(), a.samples.size() * sizeof(float)) == 0;
}

// A clip no recipe would make: when a store gives it back, it came from the pack.
AudioClip marked(const std::string& name) { return AudioClip{name, 44100, std::vector<float>(64, 0.25f)}; }

class SynthesizedClipsPack : public testing::Test {
protected:
    SynthesizedClips store(std::string packPath) {
        return SynthesizedClips(std::move(packPath), std::string(clipRecipeFingerprint()),
                                [this](const std::string& line) { log.push_back(line); });
    }

    test::TempDir dir;
    std::string path = dir.file("clips.pack");
    std::vector<std::string> log;
};

TEST_F(SynthesizedClipsPack, ACurrentPackIsReadInsteadOfSynthesizing) {
    writeClipPack(path, clipRecipeFingerprint(), {marked("click")});
    SynthesizedClips clips = store(path);
    const AudioClip* click = clips.find("click");
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(sameBits(*click, marked("click")));
    EXPECT_EQ(clips.find("click"), click);
    // A clip the pack lacks is synthesized, and that is no fault of the pack.
    const AudioClip* bell = clips.find("bell");
    ASSERT_NE(bell, nullptr);
    EXPECT_TRUE(sameBits(*bell, *synthesizeClip("bell")));
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(SynthesizedClipsPack, APackNeverAddsANameNoRecipeHas) {
    writeClipPack(path, clipRecipeFingerprint(), {marked("no_such_clip")});
    SynthesizedClips clips = store(path);
    EXPECT_EQ(clips.find("no_such_clip"), nullptr);
}

TEST_F(SynthesizedClipsPack, WithoutAPackExpectedEverythingIsSynthesizedSilently) {
    SynthesizedClips clips = store("");
    ASSERT_NE(clips.find("click"), nullptr);
    EXPECT_TRUE(sameBits(*clips.find("click"), *synthesizeClip("click")));
    EXPECT_TRUE(log.empty());
}

// A pack that cannot be trusted is left alone: every clip is synthesized
// exactly as without it, and the log says why once, however many are asked for.
struct UnusablePack {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* says;
};

class SynthesizedClipsUnusablePack : public SynthesizedClipsPack, public testing::WithParamInterface<UnusablePack> {};

TEST_P(SynthesizedClipsUnusablePack, FallsBackToSynthesisWithOneLogLine) {
    GetParam().make(path);
    SynthesizedClips clips = store(path);
    for (const char* name : {"click", "bell", "click"}) {
        const AudioClip* clip = clips.find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_TRUE(sameBits(*clip, *synthesizeClip(name))) << name;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(GetParam().says), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("synthesized instead"), std::string::npos) << log[0];
}

const UnusablePack kUnusablePacks[] = {
    {"Missing", [](const std::string&) {}, "no such file"},
    // A changed recipe: the pack still holds what the old one made.
    {"FromAnOlderBuild", [](const std::string& p) { writeClipPack(p, "older-build", {marked("click"), marked("bell")}); },
     "baked by another build"},
    {"Truncated",
     [](const std::string& p) {
         writeClipPack(p, clipRecipeFingerprint(), {marked("click"), marked("bell")});
         std::filesystem::resize_file(p, std::filesystem::file_size(p) - 10);
     },
     "truncated"},
    {"NotAPack", [](const std::string& p) { test::writeFile(p, "not a pack at all, only some text"); },
     "not a clip pack"},
    {"DamagedSamples",
     [](const std::string& p) {
         writeClipPack(p, clipRecipeFingerprint(), {marked("bell"), marked("click")});
         std::string b = test::readFile(p);
         b[b.size() - 1] ^= 0x40;  // the last sample of "click", the last clip by name
         test::writeFile(p, b);
     },
     "\"click\" are damaged"},
};

INSTANTIATE_TEST_SUITE_P(All, SynthesizedClipsUnusablePack, testing::ValuesIn(kUnusablePacks),
                         [](const testing::TestParamInfo<UnusablePack>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fb
