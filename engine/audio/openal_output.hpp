#pragma once
// Live sound through OpenAL Soft: the mixer's stereo output is streamed
// through a single source from a short ring of queued buffers.
//
// One streamed source rather than a source per voice: the mixer already does
// the pitch, volume, pause and limiting, so what the player hears live is
// sample for sample what the headless run writes with --audio-out, and the
// game's sound state never depends on what a device can do.
//
// When there is no device (a CI machine, a desktop without a sound card) the
// output stays inactive: construction is quick and silent, and pump() does
// nothing. Not thread-safe: construct, pump and destroy on the main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"

namespace fb {

class OpenAlOutput {
public:
    struct Options {
        // 4 x 512 frames at 44.1 kHz keeps about 46 ms queued: short enough
        // for a pop to follow the finger, long enough to ride out a slow frame.
        int bufferFrames = 512;
        int bufferCount = 4;
        // Empty: the system's default device.
        std::string device;
    };

    explicit OpenAlOutput(Mixer& mixer) : OpenAlOutput(mixer, Options{}) {}
    OpenAlOutput(Mixer& mixer, Options options);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    // A device is open and the stream is running.
    bool active() const { return context_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }

    // Refills every buffer the device has finished with; call once a frame.
    // Restarts the stream after an underrun; goes inactive if the device is
    // unplugged.
    void pump();

    uint64_t framesMixed() const { return framesMixed_; }
    int underruns() const { return underruns_; }

private:
    void fill(unsigned buffer);
    void shutDown();

    Mixer& mixer_;
    Options options_;
    std::string deviceName_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    unsigned source_ = 0;
    std::vector<unsigned> buffers_;
    int format_ = 0;
    bool floatSamples_ = false;
    bool canDetectDisconnect_ = false;
    std::vector<float> mixBlock_;
    std::vector<int16_t> pcmBlock_;
    uint64_t framesMixed_ = 0;
    int underruns_ = 0;
};

}  // namespace fb
