/*
 * Tests WAV reading and writing from two sides. The WavFiles tests write real files into a
 * temporary directory and read them back, while the WavRead and MalformedWav tests mostly hand
 * parseWav bytes that WavBytes put together in memory. The broken files start as valid ones with
 * one thing changed, or as a few hand-placed chunks, and are listed with the phrase their error
 * must contain. Read errors are expected as LoadError with a file and a fault; for a failed write
 * only the path in the message is checked.
 */
#include "engine/audio/wav.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/error.hpp"
#include "tests/support/temp_dir.hpp"

namespace fb {
namespace {

namespace fs = std::filesystem;

class WavFiles : public testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.file(name); }
    // GoogleTest makes a new fixture for each test, so a test can count the files in its directory
    // without seeing another's.
    test::TempDir dir;
};

std::vector<float> ramp(size_t n) {
    std::vector<float> v(n);
    // Runs from -1 to +1 with both ends included: n = 5 gives -1, -0.5, 0, 0.5, 1. n has to be at
    // least 2, since n - 1 is the divisor.
    for (size_t i = 0; i < n; ++i) v[i] = -1.0f + 2.0f * float(i) / float(n - 1);
    return v;
}

TEST_F(WavFiles, MonoAndStereoSurviveARoundTrip) {
    for (int channels : {1, 2}) {
        const std::vector<float> samples = ramp(2000);
        const std::string p = path("rt" + std::to_string(channels) + ".wav");
        writeWav(p, samples, channels, 48000);
        const WavData back = readWav(p);
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.sampleRate, 48000);
        // The same 2000 values are 2000 mono frames or 1000 interleaved stereo frames.
        EXPECT_EQ(back.frames(), 2000u / channels);
        ASSERT_EQ(back.samples.size(), samples.size());
        // Within one step: +1.0 itself lands one step short.
        for (size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(back.samples[i], samples[i], 1.0 / 32768) << i;
        // A 44-byte header and two bytes a sample, so 4044 bytes here: the writer makes 16-bit
        // files with no extra chunks.
        EXPECT_EQ(fs::file_size(p), 44u + 2 * samples.size());
    }
}

TEST_F(WavFiles, WritingLeavesNoPartialFileBehind) {
    const std::string p = path("out.wav");
    {
        WavWriter w(p, 2, 44100);
        w.write(std::vector<float>(200, 0.5f));
        EXPECT_FALSE(fs::exists(p)) << "the file appears only when finished";
        w.write(std::vector<float>(200, -0.5f));
        w.finish();
        // Frames, not samples: two writes of 200 stereo values are 100 frames each.
        EXPECT_EQ(w.framesWritten(), 200u);
    }
    EXPECT_EQ(readWav(p).frames(), 200u);
    {
        WavWriter abandoned(path("never.wav"), 1, 44100);
        // Goes out of scope without finish, so neither the named file nor a temporary one may be
        // left in the directory.
        abandoned.write(std::vector<float>(10, 0.1f));
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "only out.wav";
}

TEST_F(WavFiles, OutOfRangeSamplesAreClampedNotWrapped) {
    const std::string p = path("loud.wav");
    // Too loud, too low and not a number. The lower limit comes back as exactly -1, the upper one
    // step short of +1, hence the tolerance there, and NaN becomes silence.
    writeWav(p, std::vector<float>{2.0f, -3.0f, std::nanf("")}, 1, 44100);
    const WavData back = readWav(p);
    ASSERT_EQ(back.samples.size(), 3u);
    EXPECT_NEAR(back.samples[0], 1.0f, 1e-4);
    EXPECT_EQ(back.samples[1], -1.0f);
    EXPECT_EQ(back.samples[2], 0.0f);
}

TEST_F(WavFiles, AnUnwritablePathNamesTheFile) {
    // The parent directory does not exist, so the file cannot be created.
    const std::string p = path("missing_dir/out.wav");
    try {
        writeWav(p, std::vector<float>(4, 0.0f), 1, 44100);
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(p), std::string::npos) << e.what();
    }
}

TEST_F(WavFiles, StereoFilesBecomeMonoClipsByAveraging) {
    const std::string p = path("st.wav");
    // Interleaved frames (0.5, -0.5) and (0.25, 0.75) average to 0 and 0.5.
    writeWav(p, std::vector<float>{0.5f, -0.5f, 0.25f, 0.75f}, 2, 32000);
    const AudioClip clip = loadWavClip(p, "st");
    EXPECT_EQ(clip.name, "st");
    EXPECT_EQ(clip.sampleRate, 32000);
    ASSERT_EQ(clip.samples.size(), 2u);
    EXPECT_NEAR(clip.samples[0], 0.0f, 1e-4);
    EXPECT_NEAR(clip.samples[1], 0.5f, 1e-4);
}

// Builds WAV files byte by byte, for the formats the writer does not make
// and for broken ones.
struct WavBytes {
    std::vector<uint8_t> b;
    void tag(const char* s) { b.insert(b.end(), s, s + 4); }
    // Low byte first, as WAV stores numbers: 44100 is 0xAC44 and goes out as 44 AC. Bits above the
    // low sixteen are dropped.
    void u16(uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    void bytes(std::initializer_list<uint8_t> v) { b.insert(b.end(), v); }

    // Without the extension the layout is fixed: RIFF header at 0, LIST chunk at 12, fmt chunk at
    // 24 with its body at 32, data chunk at 48. malformedFiles patches bytes by these offsets, so
    // changing the order or size of a chunk here breaks those cases.
    static WavBytes make(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data, bool extensible = false) {
        WavBytes w;
        w.tag("RIFF");
        w.u32(0);  // readers must not trust this
        w.tag("WAVE");
        w.tag("LIST");  // an unrelated chunk, odd-sized so its pad byte is exercised
        w.u32(3);
        w.bytes({1, 2, 3, 0});
        w.tag("fmt ");
        w.u32(extensible ? 40 : 16);
        w.u16(extensible ? 0xFFFE : format);
        w.u16(channels);
        w.u32(rate);
        w.u32(rate * channels * bits / 8);
        w.u16(channels * bits / 8);
        w.u16(bits);
        if (extensible) {
            // The 22 bytes that follow this count are valid bits (2), channel mask (4) and a
            // 16-byte sub-format whose first two bytes hold the real format tag. With the basic 16
            // bytes and the count itself that makes the declared 40.
            w.u16(22);
            w.u16(bits);
            w.u32(0);
            w.u16(format);
            w.bytes({0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
        }
        w.tag("data");
        w.u32(uint32_t(data.size()));
        // No pad byte is added, so the three-byte 8-bit case also checks that an odd data chunk
        // may end the file.
        w.b.insert(w.b.end(), data.begin(), data.end());
        return w;
    }
};

TEST(WavRead, ReadsEightBitSixteenBitTwentyFourBitAndFloat) {
    {
        // 8-bit samples are unsigned around 128: 0 is -1, 128 is 0, and 255 is 127/128 or 0.992,
        // hence the wide tolerance.
        const WavData d = parseWav(WavBytes::make(1, 1, 8000, 8, {0, 128, 255}).b, "u8.wav");
        ASSERT_EQ(d.samples.size(), 3u);
        EXPECT_FLOAT_EQ(d.samples[0], -1.0f);
        EXPECT_FLOAT_EQ(d.samples[1], 0.0f);
        EXPECT_NEAR(d.samples[2], 1.0f, 0.01f);
    }
    {
        // 0x8000 is -32768 and gives exactly -1; 0x7FFF is 32767 and falls just short of +1.
        const WavData d = parseWav(WavBytes::make(1, 2, 44100, 16, {0x00, 0x80, 0xFF, 0x7F}).b, "s16.wav");
        EXPECT_EQ(d.channels, 2);
        ASSERT_EQ(d.samples.size(), 2u);
        EXPECT_FLOAT_EQ(d.samples[0], -1.0f);
        EXPECT_NEAR(d.samples[1], 1.0f, 1e-4);
    }
    {
        // -0.5 and +0.25 in 24-bit little-endian two's complement.
        const auto bytes = WavBytes::make(1, 1, 48000, 24, {0x00, 0x00, 0xC0, 0x00, 0x00, 0x20}, true).b;
        // 0xC00000 is -4194304 and 0x200000 is 2097152; over 8388608 they give -0.5 and 0.25. This
        // case also uses the extensible header, so the tag has to be taken from the sub-format.
        const WavData d = parseWav(bytes, "s24.wav");
        ASSERT_EQ(d.samples.size(), 2u);
        EXPECT_FLOAT_EQ(d.samples[0], -0.5f);
        EXPECT_FLOAT_EQ(d.samples[1], 0.25f);
    }
    {
        std::vector<uint8_t> data(8);
        const float values[] = {0.75f, -0.125f};
        // Copies the floats in the host's byte order, which matches the file format only on a
        // little-endian machine.
        std::memcpy(data.data(), values, 8);
        const WavData d = parseWav(WavBytes::make(3, 1, 22050, 32, data).b, "f32.wav");
        EXPECT_EQ(d.sampleRate, 22050);
        ASSERT_EQ(d.samples.size(), 2u);
        EXPECT_FLOAT_EQ(d.samples[0], 0.75f);
        EXPECT_FLOAT_EQ(d.samples[1], -0.125f);
    }
}

struct Malformed {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* fault;  // a phrase the message must contain
};

std::vector<Malformed> malformedFiles() {
    // A valid 60-byte file with two 16-bit samples; each call builds a new one, so a case can
    // spoil it freely.
    auto good = [] { return WavBytes::make(1, 1, 44100, 16, {1, 0, 2, 0}); };
    std::vector<Malformed> cases;
    cases.push_back({"Empty", {}, "not a WAV file"});
    {
        auto w = good();
        // Bytes 8 to 11 hold the form type, after "RIFF" and the size.
        std::memcpy(w.b.data() + 8, "AVI ", 4);
        cases.push_back({"NotWave", w.b, "not a WAV file"});
    }
    {
        auto w = good();
        // The data chunk still declares four bytes but only three are left.
        w.b.resize(w.b.size() - 1);
        cases.push_back({"TruncatedData", w.b, "truncated 'data' chunk"});
    }
    {
        WavBytes w;
        w.tag("RIFF");
        w.u32(0);
        w.tag("WAVE");
        w.tag("data");
        w.u32(2);
        w.bytes({0, 0});
        cases.push_back({"DataBeforeFormat", w.b, "before any 'fmt ' chunk"});
    }
    {
        WavBytes w;
        w.tag("RIFF");
        w.u32(0);
        w.tag("WAVE");
        cases.push_back({"NoFormat", w.b, "no 'fmt ' chunk"});
    }
    {
        auto w = good();
        // Twelve bytes are the chunk's eight-byte header and its four bytes of samples.
        w.b.resize(w.b.size() - 12);  // drop the data chunk entirely
        cases.push_back({"NoData", w.b, "no 'data' chunk"});
    }
    cases.push_back({"Adpcm", WavBytes::make(2, 1, 44100, 4, {0, 0}).b, "unsupported sample format tag 2"});
    cases.push_back({"TwelveBit", WavBytes::make(1, 1, 44100, 12, {0, 0}).b, "unsupported PCM sample size of 12 bits"});
    cases.push_back({"SixteenBitFloat", WavBytes::make(3, 1, 44100, 16, {0, 0}).b, "unsupported float sample size"});
    {
        auto w = WavBytes::make(1, 1, 44100, 16, {0, 0});
        // Offset 34: RIFF header 12, LIST chunk 12, fmt header 8, format tag 2. Clearing the low
        // byte is enough, as the count is 1.
        w.b[12 + 8 + 4 + 8 + 2] = 0;  // channels
        cases.push_back({"NoChannels", w.b, "zero channels"});
    }
    {
        auto w = WavBytes::make(1, 1, 44100, 16, {0, 0});
        std::memset(w.b.data() + 12 + 12 + 8 + 4, 0, 4);  // sample rate
        cases.push_back({"NoRate", w.b, "zero sample rate"});
    }
    {
        auto w = WavBytes::make(1, 2, 44100, 16, {0, 0, 0, 0});
        // Offset 44, twelve bytes into the fmt body. Two 16-bit channels need 4 bytes a frame, so
        // 2 contradicts the rest of the header.
        w.b[12 + 12 + 8 + 12] = 2;  // block align claims one channel
        cases.push_back({"BlockAlign", w.b, "block align 2 does not match 2 channels"});
    }
    // Six bytes at four a frame are one and a half frames.
    cases.push_back({"PartialFrame", WavBytes::make(1, 2, 44100, 16, {0, 0, 0, 0, 0, 0}).b, "not a whole number"});
    {
        // Offset 28 is the low byte of the fmt chunk's size, 16 in a good file. Its body stays in
        // place, so the reader has to reject the size before it walks on to a next chunk.
        auto w = good();
        // Shrink the fmt chunk's declared size below a usable one.
        w.b[12 + 12 + 4] = 8;
        cases.push_back({"ShortFormat", w.b, "'fmt ' chunk too short"});
    }
    return cases;
}

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

class MalformedWav : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedWav, IsALoadErrorNamingTheFileAndFault) {
    try {
        // The name is only a label for the error; nothing is opened from disk.
        parseWav(GetParam().bytes, "sounds/bad.wav");
        FAIL() << "parsed without complaint";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), "sounds/bad.wav");
        EXPECT_NE(e.fault().find(GetParam().fault), std::string::npos) << e.fault();
        EXPECT_NE(std::string(e.what()).find("sounds/bad.wav"), std::string::npos);
    }
}

// Each name becomes part of a test name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Faults, MalformedWav, testing::ValuesIn(malformedFiles()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavRead, AMissingFileIsALoadError) {
    try {
        readWav("/nonexistent/clip.wav");
        FAIL();
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), "/nonexistent/clip.wav");
        EXPECT_NE(e.fault().find("cannot open"), std::string::npos);
    }
}

}  // namespace
}  // namespace fb
