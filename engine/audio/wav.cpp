/*
 * Converts between float samples in [-1, 1] and WAV bytes in both directions. For output, the
 * WavWriter constructor opens the file and puts down a provisional header, write() appends
 * converted samples, and finish() corrects the header and commits, so the calls must come in that
 * order; writeWav() does all three. For input, readWav() loads the file into memory and parseWav()
 * walks its chunks, checks the format and decodes to interleaved floats. loadWavClip() adds a mix
 * down to mono.
 */
#include "engine/audio/wav.hpp"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/core/error.hpp"
#include "engine/io/output_file.hpp"

namespace fb {
namespace {

// parseWav() accepts the first two tags and replaces the third by the sub-format it wraps;
// header() writes only the first.
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Low byte first, as WAV requires; the upper half of `v` is dropped.
void putU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void putU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint16_t getU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The bytes are widened before shifting: a plain int shifted by 24 would run into its sign bit for
// a top byte of 0x80 or more.
uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// The 44-byte canonical header for 16-bit PCM.
void header(uint8_t* h, int channels, int rate, uint64_t dataBytes) {
    // Leaves room for the 36 added to the RIFF size below, so the sum cannot wrap. The open-ended
    // ~0 becomes 0xFFFFFFDB here and 0xFFFFFFFF as the RIFF size.
    const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own 8 bytes of name and size, so 44 - 8 = 36 header bytes
    // count.
    putU32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    putU32(h + 16, 16);
    putU16(h + 20, kFormatPcm);
    putU16(h + 22, static_cast<uint32_t>(channels));
    putU32(h + 24, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame below: 44100 Hz stereo gives 176400 and 4.
    putU32(h + 28, static_cast<uint32_t>(rate * channels * 2));
    putU16(h + 32, static_cast<uint32_t>(channels * 2));
    putU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    putU32(h + 40, data);
}

// Makes a chunk name printable for error messages. A replaced byte turns into '?', so a damaged
// name cannot match "fmt " or "data".
std::string chunkName(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '?';
    return s;
}

}  // namespace

// The arguments are checked before the output is opened, so a bad call never touches the path.
WavWriter::WavWriter(std::string path, int channels, int sampleRate)
    : path_(std::move(path)), channels_(channels), sampleRate_(sampleRate) {
    if (channels_ < 1 || channels_ > 2)
        throw std::invalid_argument("WAV writer: 1 or 2 channels, got " + std::to_string(channels_));
    if (sampleRate_ <= 0) throw std::invalid_argument("WAV writer: sample rate must be positive");
    file_ = std::make_unique<OutputFile>(path_);
    uint8_t h[44];
    // A stream's header says "as long as it goes"; a file's is rewritten with the sizes at the end.
    header(h, channels_, sampleRate_, file_->canSeek() ? 0 : ~uint64_t(0));
    file_->write(h, sizeof h);
}

// Defined here because the header only forward-declares OutputFile, and the unique_ptr needs the
// full type to delete it.
WavWriter::~WavWriter() = default;

void WavWriter::write(std::span<const float> samples) {
    if (!file_) throw std::logic_error("WAV writer: write after finish");
    scratch_.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // NaN and infinities become silence; clamp would let a NaN through to lround, which has no
        // defined result for it. As for ordinary values, 0.5 is stored as 16384, and +1.0 gives
        // 32768, held to 32767.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        // The same scale the reader divides by, so a round trip is within half
        // a step (one step at +1.0, which 16 bits cannot hold).
        scratch_[i] = static_cast<int16_t>(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L));
    }
    static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie in memory");
    file_->write(scratch_.data(), scratch_.size() * sizeof(int16_t));
    // Samples must come in whole frames, since finish() computes the header's data size from this
    // count.
    frames_ += samples.size() / channels_;
}

void WavWriter::finish() {
    if (!file_) return;
    // Taking the file out of the member first marks the writer finished even if a step below
    // throws; a second finish() then does nothing and write() refuses.
    auto file = std::move(file_);
    if (file->canSeek()) {
        uint8_t h[44];
        // Widened to 64 bits before multiplying, so a long recording reaches the clamp in header()
        // unwrapped.
        header(h, channels_, sampleRate_, static_cast<uint64_t>(frames_) * channels_ * 2);
        file->writeAt(0, h, sizeof h);
    }
    // Commit comes last, so the file is published with its final header.
    file->commit();
}

void writeWav(const std::string& path, std::span<const float> samples, int channels, int sampleRate) {
    WavWriter w(path, channels, sampleRate);
    w.write(samples);
    w.finish();
}

WavData parseWav(std::span<const uint8_t> bytes, const std::string& fileName) {
    auto fault = [&](const std::string& what) { return LoadError(fileName, "", what); };
    // The RIFF size at bytes 4 to 7 is not consulted; the bounds below come from the bytes
    // actually present.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fault("not a WAV file (no RIFF/WAVE header)");

    bool haveFormat = false;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataBytes = 0;

    size_t pos = 12;
    // Ends at the first 'data' chunk, so whatever follows it is not read. Fewer than 8 bytes left
    // over cannot hold a chunk header and are ignored.
    while (pos + 8 <= bytes.size() && !data) {
        const uint8_t* chunk = bytes.data() + pos;
        const uint32_t size = getU32(chunk + 4);
        const size_t left = bytes.size() - pos - 8;
        const std::string id = chunkName(chunk);
        // Must precede the reads from the body: it guarantees that the declared size lies within
        // `bytes`.
        if (size > left)
            throw fault("truncated '" + id + "' chunk: it declares " + std::to_string(size) + " bytes, " +
                        std::to_string(left) + " remain");
        const uint8_t* body = chunk + 8;
        if (id == "fmt ") {
            if (size < 16) throw fault("'fmt ' chunk too short (" + std::to_string(size) + " bytes, need 16)");
            tag = getU16(body);
            channels = getU16(body + 2);
            rate = getU32(body + 4);
            blockAlign = getU16(body + 12);
            bits = getU16(body + 14);
            if (tag == kFormatExtensible) {
                if (size < 40)
                    throw fault("extensible 'fmt ' chunk too short (" + std::to_string(size) + " bytes, need 40)");
                tag = getU16(body + 24);  // the sub-format GUID starts with the plain format tag
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) throw fault("'data' chunk comes before any 'fmt ' chunk");
            // Points into the caller's bytes; nothing is copied until the samples are decoded.
            data = body;
            dataBytes = size;
        }
        // Chunks are padded to an even length: a 5-byte body moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    if (!haveFormat) throw fault("no 'fmt ' chunk");
    if (!data) throw fault("no 'data' chunk");
    if (tag != kFormatPcm && tag != kFormatFloat)
        throw fault("unsupported sample format tag " + std::to_string(tag) + " (only PCM and IEEE float are read)");
    if (channels == 0) throw fault("zero channels");
    if (rate == 0) throw fault("zero sample rate");
    const bool pcmBitsOk = bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if ((tag == kFormatPcm && !pcmBitsOk) || (tag == kFormatFloat && bits != 32 && bits != 64))
        throw fault("unsupported " + std::string(tag == kFormatPcm ? "PCM" : "float") + " sample size of " +
                    std::to_string(bits) + " bits");
    const size_t bytesPerSample = bits / 8;
    // With the channel and bit checks passed, this also proves blockAlign nonzero for the
    // remainder below. 24-bit stereo needs 2 * 3 = 6.
    if (blockAlign != channels * bytesPerSample)
        throw fault("block align " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                    " channels of " + std::to_string(bits) + " bits");
    if (dataBytes % blockAlign != 0)
        throw fault("data size " + std::to_string(dataBytes) + " is not a whole number of " +
                    std::to_string(blockAlign) + "-byte frames");

    WavData out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    // Counts single samples, not frames.
    const size_t count = dataBytes / bytesPerSample;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * bytesPerSample;
        float v = 0;
        if (tag == kFormatFloat) {
            if (bits == 32) {
                uint32_t u = getU32(p);
                float f;
                std::memcpy(&f, &u, 4);
                v = f;
            } else {
                uint64_t u = getU32(p) | (static_cast<uint64_t>(getU32(p + 4)) << 32);
                double d;
                std::memcpy(&d, &u, 8);
                v = static_cast<float>(d);
            }
            // Float files may exceed full scale or hold NaN; this keeps the range WavData
            // promises. The integer formats below stay in range by their divisors.
            v = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
        } else if (bits == 8) {
            v = (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        } else if (bits == 16) {
            v = static_cast<int16_t>(getU16(p)) / 32768.0f;
        } else if (bits == 24) {
            // Assembled in the top three bytes, so the shift back down carries the sign.
            const uint32_t top = (uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24);
            // Bytes FF FF FF give 0xFFFFFF00, which is -256, and the shift makes it -1.
            const int32_t s = static_cast<int32_t>(top) >> 8;
            v = static_cast<float>(s / 8388608.0);
        } else {
            // Divided as a double, which holds 32-bit integers exactly, so rounding happens once,
            // on the way to float.
            v = static_cast<float>(static_cast<int32_t>(getU32(p)) / 2147483648.0);
        }
        out.samples[i] = v;
    }
    return out;
}

WavData readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LoadError(path, "", std::string("cannot open: ") + std::strerror(errno));
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw LoadError(path, "", "read error");
    return parseWav(bytes, path);
}

// Keeps the file's sample rate. Averaging, unlike a plain sum, cannot leave [-1, 1]: left 1.0 and
// right 0.5 give 0.75.
AudioClip loadWavClip(const std::string& path, std::string name) {
    WavData wav = readWav(path);
    AudioClip clip{std::move(name), wav.sampleRate, {}};
    const size_t n = wav.frames();
    clip.samples.resize(n);
    for (size_t f = 0; f < n; ++f) {
        float sum = 0;
        for (int c = 0; c < wav.channels; ++c) sum += wav.samples[f * wav.channels + c];
        clip.samples[f] = sum / wav.channels;
    }
    return clip;
}

}  // namespace fb
