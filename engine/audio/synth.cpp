/*
 * Supplies the arithmetic under the sound recipes: time conversion, repeatable random numbers,
 * filters, envelopes, mixing and clean-up. Times arrive in seconds and become sample counts
 * through frames(), and the mixing functions lengthen their target with silence before adding to
 * it. Filters carry state from sample to sample, so each signal needs its own filter, fed in
 * order. Clean-up works in place, and its order matters: drift removal changes the ends, so fades
 * come after it.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>

namespace fb::synth {

// Rounds to the nearest sample, so 0.15 s gives 6615 frames; zero or negative times give none.
int frames(double sec) { return sec <= 0 ? 0 : static_cast<int>(std::lround(sec * kSampleRate)); }

double seconds(int frameCount) { return static_cast<double>(frameCount) / kSampleRate; }

double noteFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Rng Rng::forName(std::string_view name) {
    // FNV-1a: stable across compilers and runs, unlike std::hash.
    uint64_t h = 1469598103934665603ull;
    // Reading the bytes as unsigned keeps the hash of a non-ASCII name the same whether plain char
    // is signed or not.
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return Rng(h);
}

uint64_t Rng::next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
// never reaches 1.
double Rng::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

float Rng::noise() { return static_cast<float>(2.0 * uniform() - 1.0); }

int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(uniform() * n); }

void Svf::set(double freqHz, double q) {
    // tan() runs off to infinity at half the sample rate, so the centre is held below that; sweeps
    // may therefore ask for any frequency.
    const double f = std::clamp(freqHz, 10.0, 0.45 * kSampleRate);
    const double g = std::tan(kPi * f / kSampleRate);
    // k_ is the damping, the inverse of q, and the floor on q keeps the division finite. Only
    // coefficients change here; the integrator states stay, so a sweep can call this mid-signal
    // without a click.
    k_ = 1.0 / std::max(q, 0.05);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

// ic1_ and ic2_ are the memories of the two integrators. v1 is the band output and v2 the low; the
// high output is what remains of the input after both are taken away.
Svf::Out Svf::process(float x) {
    const double v3 = x - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(x - k_ * v1 - v2)};
}

void OnePole::set(double cutoffHz) {
    a_ = 1.0 - std::exp(-kTwoPi * std::clamp(cutoffHz, 1.0, 0.45 * kSampleRate) / kSampleRate);
}

double rise(double t, double attack) {
    if (t <= 0) return 0.0;
    if (t >= attack) return 1.0;
    return 0.5 - 0.5 * std::cos(kPi * t / attack);
}

double attackDecay(double t, double attack, double tau) {
    if (t < 0) return 0.0;
    // With a zero attack this branch is never reached, so nothing divides by zero and the envelope
    // starts at 1.
    if (t < attack) return 0.5 - 0.5 * std::cos(kPi * t / attack);
    return std::exp(-(t - attack) / tau);
}

double hump(double t, double peak, double length) {
    if (t <= 0 || t >= length) return 0.0;
    if (t < peak) return 0.5 - 0.5 * std::cos(kPi * t / peak);
    return 0.5 + 0.5 * std::cos(kPi * (t - peak) / (length - peak));
}

double smoothStep(double t, double t0, double t1) {
    if (t <= t0) return 0.0;
    if (t >= t1) return 1.0;
    const double u = (t - t0) / (t1 - t0);
    return u * u * (3.0 - 2.0 * u);
}

void addDampedSine(Buffer& out, double startSec, double lengthSec, double freq, double phase, double attack,
                   std::initializer_list<Decay> decays) {
    const int first = frames(startSec);
    const int count = frames(lengthSec);
    if (static_cast<int>(out.size()) < first + count) out.resize(first + count, 0.0f);
    constexpr int kMaxDecays = 4;
    double level[kMaxDecays], factor[kMaxDecays];
    int used = 0;
    for (const Decay& d : decays) {
        // Only the first four decays are used; further ones are ignored.
        if (used == kMaxDecays) break;
        level[used] = d.amp;
        // The per-sample ratio of the decay: a tau of 0.1 s spans 4410 samples, so each sample is
        // exp(-1/4410), about 0.99977, of the one before.
        factor[used] = std::exp(-1.0 / (d.tau * kSampleRate));
        ++used;
    }
    const double w = kTwoPi * freq / kSampleRate;
    const double c = std::cos(w), s = std::sin(w);
    double x = std::cos(phase), y = std::sin(phase);
    const int attackFrames = frames(attack);
    for (int i = 0; i < count; ++i) {
        double amp = 0;
        for (int k = 0; k < used; ++k) {
            amp += level[k];
            level[k] *= factor[k];
        }
        // The decays already run during the attack, so a long attack peaks below the sum of the
        // amplitudes.
        if (i < attackFrames) amp *= 0.5 - 0.5 * std::cos(kPi * i / attackFrames);
        out[first + i] += static_cast<float>(amp * y);
        // Rotates the point (x, y) by one sample's angle. The new x waits in nx because y still
        // needs the old one.
        const double nx = x * c - y * s;
        y = x * s + y * c;
        x = nx;
        // Renormalise now and then so rounding never grows or shrinks the phasor.
        if ((i & 1023) == 1023) {
            const double r = 1.0 / std::sqrt(x * x + y * y);
            x *= r;
            y *= r;
        }
    }
}

void addAt(Buffer& dst, const Buffer& src, double atSec, double gain) {
    const size_t first = static_cast<size_t>(frames(atSec));
    if (dst.size() < first + src.size()) dst.resize(first + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[first + i] += static_cast<float>(src[i] * gain);
}

void scale(Buffer& b, double gain) {
    for (float& s : b) s = static_cast<float>(s * gain);
}

void padTo(Buffer& b, double lengthSec) {
    const size_t n = static_cast<size_t>(frames(lengthSec));
    if (b.size() < n) b.resize(n, 0.0f);
}

void fadeIn(Buffer& b, double sec) {
    const int n = std::min<int>(frames(sec), static_cast<int>(b.size()));
    for (int i = 0; i < n; ++i) b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / n));
}

void fadeOut(Buffer& b, double sec) {
    const int size = static_cast<int>(b.size());
    const int n = std::min(frames(sec), size);
    for (int i = 0; i < n; ++i) {
        // i counts back from the last sample, which ends exactly at zero.
        b[size - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / n));
    }
}

void removeDrift(Buffer& b) {
    // Forwards then backwards, so the filter adds no phase smear to attacks.
    OnePole forward(15.0), backward(15.0);
    for (float& s : b) s = forward.highpass(s);
    // The backward pass starts from the end with its own filter, cancelling the phase shift of the
    // forward pass.
    for (auto it = b.rbegin(); it != b.rend(); ++it) *it = backward.highpass(*it);
}

void removeMeanKeepingEdges(Buffer& b) {
    const size_t n = b.size();
    // With one sample the window divides by zero, and with two it is zero at both ends, leaving
    // nothing to spread the correction over.
    if (n < 3) return;
    double sum = 0, windowSum = 0;
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i) {
        sum += b[i];
        windowSum += (w[i] = std::sin(kPi * static_cast<double>(i) / static_cast<double>(n - 1)));
    }
    // Subtracting k times the window removes exactly the sum. Five samples of 0.1 sum to 0.5 and
    // the window to about 2.414, so k is about 0.207: the middle drops to about -0.107 and the
    // ends stay.
    const double k = sum / windowSum;
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<float>(b[i] - k * w[i]);
}

void closeLoop(Buffer& b, int loopFrames) {
    const int tail = static_cast<int>(b.size()) - loopFrames;
    for (int i = 0; i < tail; ++i) {
        const double u = (i + 0.5) / tail;
        const double in = std::sin(0.5 * kPi * u), out = std::cos(0.5 * kPi * u);
        // At the first sample the tail has nearly full weight, so the loop opens with what
        // originally followed its last sample. A 44100-frame loop with 6615 extra frames blends
        // its first 6615 samples.
        b[i] = static_cast<float>(b[i] * in + b[loopFrames + i] * out);
    }
    // The tail is cut only after it has been blended in, and before the mean is taken, so the mean
    // covers just the samples that repeat.
    b.resize(loopFrames);
    double mean = 0;
    for (float s : b) mean += s;
    mean /= std::max<size_t>(b.size(), 1);
    for (float& s : b) s = static_cast<float>(s - mean);
}

}  // namespace fb::synth
