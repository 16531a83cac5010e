#pragma once
// A sound clip as the mixer plays it: mono float samples in [-1, 1] at the
// clip's own rate (the mixer resamples when that differs from its output).
#include <string>
#include <vector>

namespace fb {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;  // mono, [-1, 1]

    // Seconds of sound at normal pitch.
    double length() const {
        return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
    }
};

}  // namespace fb
