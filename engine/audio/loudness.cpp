#include "engine/audio/loudness.hpp"

#include <algorithm>
#include <cmath>

namespace fb {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    double process(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two K-weighting stages (a +4 dB shelf above ~1.7 kHz for the head, and a
// high-pass at 38 Hz), designed for any rate from their analogue prototypes.
// At 48 kHz these give the standard's published coefficients exactly.
Biquad headShelf(int rate) {
    const double vh = std::pow(10.0, 3.999843853973347 / 20.0), vb = std::pow(vh, 0.4996667741545416);
    const double q = 0.7071752369554196, k = std::tan(kPi * 1681.974450955533 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad lowCut(int rate) {
    const double q = 0.5003270373238773, k = std::tan(kPi * 38.13547087602444 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

}  // namespace

double peakMomentaryLoudness(const std::vector<float>& samples, int sampleRate) {
    if (samples.empty() || sampleRate <= 0) return -INFINITY;
    Biquad shelf = headShelf(sampleRate), cut = lowCut(sampleRate);
    std::vector<double> prefix(samples.size() + 1, 0.0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double k = cut.process(shelf.process(samples[i]));
        prefix[i + 1] = prefix[i] + k * k;
    }
    const long n = static_cast<long>(samples.size());
    const long window = std::lround(0.4 * sampleRate);
    const long hop = std::max(1L, std::lround(0.01 * sampleRate));
    double loudest = 0;
    // Window ends run from one hop in to one window past the end, so a clip
    // shorter than the window is seen whole.
    for (long end = hop; end < n + window; end += hop) {
        const long e = std::min(end, n), b = std::clamp(end - window, 0L, n);
        loudest = std::max(loudest, (prefix[e] - prefix[b]) / window);
    }
    return loudest > 0 ? -0.691 + 10.0 * std::log10(loudest) : -INFINITY;
}

double peakAmplitude(const std::vector<float>& samples) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

double amplitudeToDb(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -INFINITY; }

double normaliseLoudness(std::vector<float>& samples, int sampleRate, double targetDb, double ceilingDb) {
    const double loudness = peakMomentaryLoudness(samples, sampleRate);
    const double peak = peakAmplitude(samples);
    if (!std::isfinite(loudness) || peak <= 0) return 1.0;
    const double gain = std::min(std::pow(10.0, (targetDb - loudness) / 20.0),
                                 std::pow(10.0, ceilingDb / 20.0) / peak);
    for (float& s : samples) s = static_cast<float>(s * gain);
    return gain;
}

}  // namespace fb
