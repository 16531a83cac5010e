#include "engine/audio/clip_pack.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/audio/clip_fingerprint.hpp"
#include "engine/audio/clip_recipes.hpp"
#include "engine/audio/synthesized_clips.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

std::vector<AudioClip> fixtureClips() {
    AudioClip tone{"tone_a", 44100, {}};
    for (int i = 0; i < 1001; ++i) tone.samples.push_back(0.5f * std::sin(0.05f * i));
    // Values whose bits a lossy or text round trip would change.
    AudioClip odd{"tone_b", 22050, {1e-38f, -0.0f, 0.1f, -1.0f, 1.0f, 3.4e38f, std::nextafter(0.3f, 1.0f)}};
    AudioClip empty{"silent", 48000, {}};
    return {tone, odd, empty};
}

void expectSameClip(const AudioClip& got, const AudioClip& want) {
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.sampleRate, want.sampleRate);
    ASSERT_EQ(got.samples.size(), want.samples.size());
    if (want.samples.empty()) return;  // memcmp may not be given the null data of an empty vector
    EXPECT_EQ(std::memcmp(got.samples.data(), want.samples.data(), want.samples.size() * sizeof(float)), 0)
        << got.name << ": the samples differ in their bits";
}

class ClipPackFile : public testing::Test {
public:  // the fault table below spoils the file through these
    void SetUp() override { writeClipPack(path, "fixture-build", fixtureClips()); }

    std::string bytes() const { return test::readFile(path); }
    void rewrite(const std::string& content) const { test::writeFile(path, content); }
    // Where a clip's index entry begins: its name, then its rate.
    std::size_t entryOf(const std::string& name) const {
        const std::size_t at = bytes().find(name);
        EXPECT_NE(at, std::string::npos);
        return at;
    }

    test::TempDir dir;
    std::string path = dir.file("clips.pack");
};

TEST_F(ClipPackFile, GivesBackEveryClipBitForBit) {
    ClipPack pack = ClipPack::open(path, "fixture-build");
    EXPECT_EQ(pack.names(), (std::vector<std::string>{"silent", "tone_a", "tone_b"}));
    for (const AudioClip& want : fixtureClips()) {
        ASSERT_TRUE(pack.contains(want.name));
        const auto got = pack.read(want.name);
        ASSERT_TRUE(got.has_value()) << want.name;
        expectSameClip(*got, want);
    }
    EXPECT_FALSE(pack.contains("tone_c"));
    EXPECT_FALSE(pack.read("tone_c").has_value());
}

TEST_F(ClipPackFile, AWriteReplacesThePackWholeAndLeavesNoTemporaryFile) {
    const auto before = test::inodeOf(path);
    writeClipPack(path, "fixture-build", {fixtureClips()[1]});
    EXPECT_NE(test::inodeOf(path), before);  // renamed over, never written in place
    EXPECT_EQ(ClipPack::open(path, "fixture-build").names(), (std::vector<std::string>{"tone_b"}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// Each way a pack can be unusable, and what the log will say of it.
struct Fault {
    const char* name;
    std::function<void(ClipPackFile&)> spoil;
    const char* says;
};

class ClipPackFaults : public ClipPackFile, public testing::WithParamInterface<Fault> {};

TEST_P(ClipPackFaults, AreRefusedWhenThePackOpensSayingWhy) {
    GetParam().spoil(*this);
    try {
        ClipPack::open(path, "fixture-build");
        FAIL() << "the pack was opened";
    } catch (const ClipPackError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
    }
}

const Fault kFaults[] = {
    {"Missing", [](ClipPackFile& f) { std::filesystem::remove(f.path); }, "no such file"},
    {"Empty", [](ClipPackFile& f) { f.rewrite(""); }, "not a clip pack"},
    {"SomethingElse", [](ClipPackFile& f) { f.rewrite("RIFF\x24\0\0\0WAVEfmt " + std::string(40, '\0')); },
     "not a clip pack"},
    {"NewerFormat", [](ClipPackFile& f) { auto b = f.bytes(); b[8] = 2; f.rewrite(b); }, "format 2"},
    {"FromAnotherBuild", [](ClipPackFile& f) { writeClipPack(f.path, "older-build", fixtureClips()); },
     "baked by another build"},
    {"CutInTheIndex", [](ClipPackFile& f) { f.rewrite(f.bytes().substr(0, f.entryOf("tone_a") + 3)); }, "truncated"},
    {"CutInTheSamples", [](ClipPackFile& f) { auto b = f.bytes(); f.rewrite(b.substr(0, b.size() - 1)); },
     "truncated"},
    {"IndexDamaged", [](ClipPackFile& f) { auto b = f.bytes(); b[f.entryOf("tone_a") + 6] ^= 0x10; f.rewrite(b); },
     "index is damaged"},
    {"CountDamaged",
     [](ClipPackFile& f) {
         auto b = f.bytes();
         b[f.entryOf("silent") - 5] ^= 0x7f;  // the high byte of the clip count, just before the first name's length
         f.rewrite(b);
     },
     "index is damaged"},
};

INSTANTIATE_TEST_SUITE_P(All, ClipPackFaults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

TEST_F(ClipPackFile, DamagedSamplesAreFoundWhenThatClipIsReadAndSpoilNoOther) {
    auto b = bytes();
    b[b.size() - 2] ^= 0x01;  // the last clip by name is tone_b; one bit of its last sample
    rewrite(b);
    ClipPack pack = ClipPack::open(path, "fixture-build");  // the index alone is read here
    expectSameClip(*pack.read("tone_a"), fixtureClips()[0]);
    try {
        pack.read("tone_b");
        FAIL() << "damaged samples were given back";
    } catch (const ClipPackError& e) {
        EXPECT_NE(std::string(e.what()).find("\"tone_b\" are damaged"), std::string::npos) << e.what();
    }
}

// The build's own pack, as the game reads it: made by this build, and every
// clip in it exactly what its recipe synthesizes now.
class BakedClip : public testing::TestWithParam<std::string> {};

TEST_P(BakedClip, IsExactlyWhatItsRecipeSynthesizes) {
    ClipPack pack = ClipPack::open(SynthesizedClips::bakedPackPath(), clipRecipeFingerprint());
    const auto baked = pack.read(GetParam());
    ASSERT_TRUE(baked.has_value()) << "the build's pack has no \"" << GetParam() << "\"";
    expectSameClip(*baked, *synthesizeClip(GetParam()));
}

std::vector<std::string> gameClipNames() {
    // Tests register recipes of their own while they run ("test_…"); the build never bakes those.
    std::vector<std::string> names;
    for (const std::string& n : synthesizedClipNames())
        if (!n.starts_with("test_")) names.push_back(n);
    return names;
}

INSTANTIATE_TEST_SUITE_P(All, BakedClip, testing::ValuesIn(gameClipNames()),
                         [](const testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(BakedClips, ThePackHoldsNoClipWithoutARecipe) {
    const ClipPack pack = ClipPack::open(SynthesizedClips::bakedPackPath(), clipRecipeFingerprint());
    EXPECT_EQ(pack.names(), gameClipNames());
}

}  // namespace
}  // namespace fb
