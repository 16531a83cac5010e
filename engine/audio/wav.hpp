#pragma once
// WAV files: the headless run's --audio-out render and authored clips.
// Writing is 16-bit PCM; reading takes 8/16/24/32-bit PCM and 32/64-bit
// float, plain or WAVE_FORMAT_EXTENSIBLE.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/clip.hpp"

namespace fb {

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved, [-1, 1]

    size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

class OutputFile;

// Streams 16-bit PCM to `path` as an output (engine/io/output_file.hpp): a
// file appears complete on finish(), never half-written, and a FIFO or device
// is written in place (with the open-ended sizes a stream carries, as it cannot
// go back for the header). Destroying an unfinished writer leaves nothing
// behind. A path that cannot take the file throws LoadError; a write that
// fails throws OutputError from finish(), naming the file.
class WavWriter {
public:
    WavWriter(std::string path, int channels, int sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Interleaved samples; clamped to [-1, 1].
    void write(std::span<const float> samples);
    void finish();
    size_t framesWritten() const { return frames_; }

private:
    std::string path_;
    int channels_, sampleRate_;
    std::unique_ptr<OutputFile> file_;
    size_t frames_ = 0;
    std::vector<int16_t> scratch_;
};

void writeWav(const std::string& path, std::span<const float> samples, int channels, int sampleRate);

// Both throw fb::LoadError naming the file and the fault.
WavData readWav(const std::string& path);
WavData parseWav(std::span<const uint8_t> bytes, const std::string& fileName);

// A WAV file as a mono clip (channels averaged).
AudioClip loadWavClip(const std::string& path, std::string name);

}  // namespace fb
