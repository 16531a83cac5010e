#include "engine/audio/openal_output.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace fb {
namespace {

#if defined(__linux__) && !defined(__ANDROID__)
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

// OpenAL Soft reports a missing device on stderr, and so does ALSA when it
// looks for a card that is not there. Neither is news on a machine without
// sound, so both are told to keep quiet before the first device is opened.
// An OPENAL log level set by the user still wins.
void quietenSoundLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(__linux__) && !defined(__ANDROID__)
    // OpenAL Soft loads ALSA itself; the error handler is process-wide, so
    // setting it through our own handle quietens OpenAL's use as well. The
    // library stays loaded: the handler must outlive every ALSA call.
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (setHandler) setHandler(ignoreAlsaError);
    }
#endif
}

ALCdevice* dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* ctx(void* p) { return static_cast<ALCcontext*>(p); }

}  // namespace

OpenAlOutput::OpenAlOutput(Mixer& mixer, Options options) : mixer_(mixer), options_(std::move(options)) {
    options_.bufferFrames = std::clamp(options_.bufferFrames, 64, 16384);
    options_.bufferCount = std::clamp(options_.bufferCount, 2, 16);
    quietenSoundLibraries();

    ALCdevice* device = alcOpenDevice(options_.device.empty() ? nullptr : options_.device.c_str());
    if (!device) return;
    device_ = device;
    const ALCint attributes[] = {ALC_FREQUENCY, mixer_.sampleRate(), 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        device_ = nullptr;
        return;
    }
    context_ = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
    canDetectDisconnect_ = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;

    // Float buffers when the implementation takes them (AL_EXT_FLOAT32), so
    // the mixer's output reaches the device without a trip through 16 bits.
    floatSamples_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    format_ = floatSamples_ ? alGetEnumValue("AL_FORMAT_STEREO_FLOAT32") : AL_FORMAT_STEREO16;
    if (floatSamples_ && format_ == 0) {
        floatSamples_ = false;
        format_ = AL_FORMAT_STEREO16;
    }

    alGetError();
    alGenSources(1, &source_);
    buffers_.resize(options_.bufferCount);
    alGenBuffers(options_.bufferCount, buffers_.data());
    // A stereo stream is played as it is, without distance or direction.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source_, AL_GAIN, 1.0f);
    if (alGetError() != AL_NO_ERROR) {
        shutDown();
        return;
    }
    mixBlock_.resize(2 * static_cast<size_t>(options_.bufferFrames));
    if (!floatSamples_) pcmBlock_.resize(mixBlock_.size());
    for (unsigned b : buffers_) fill(b);
    alSourceQueueBuffers(source_, static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alSourcePlay(source_);
    if (alGetError() != AL_NO_ERROR) shutDown();
}

OpenAlOutput::~OpenAlOutput() { shutDown(); }

void OpenAlOutput::fill(unsigned buffer) {
    const int frames = options_.bufferFrames;
    mixer_.mix(mixBlock_.data(), frames);
    framesMixed_ += static_cast<uint64_t>(frames);
    if (floatSamples_) {
        alBufferData(buffer, format_, mixBlock_.data(), static_cast<ALsizei>(mixBlock_.size() * sizeof(float)),
                     mixer_.sampleRate());
        return;
    }
    for (size_t i = 0; i < mixBlock_.size(); ++i)
        pcmBlock_[i] = static_cast<int16_t>(std::clamp(std::lround(mixBlock_[i] * 32768.0f), -32768L, 32767L));
    alBufferData(buffer, format_, pcmBlock_.data(), static_cast<ALsizei>(pcmBlock_.size() * sizeof(int16_t)),
                 mixer_.sampleRate());
}

void OpenAlOutput::pump() {
    if (!context_) return;
    if (canDetectDisconnect_) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(dev(device_), ALC_CONNECTED, 1, &connected);
        if (!connected) {
            shutDown();
            return;
        }
    }
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        fill(buffer);
        alSourceQueueBuffers(source_, 1, &buffer);
    }
    ALint state = AL_PLAYING;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        // Every queued buffer ran out before we came back (a long frame):
        // the queue is full again, so start over from it.
        ++underruns_;
        alSourcePlay(source_);
    }
}

void OpenAlOutput::shutDown() {
    if (context_) {
        if (source_) {
            alSourceStop(source_);
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
            source_ = 0;
        }
        if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx(context_));
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(dev(device_));
        device_ = nullptr;
    }
}

}  // namespace fb
