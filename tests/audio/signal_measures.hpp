/*
 * Reduces rendered samples to single numbers a test can compare. The functions keep no state and
 * do not call one another; a pitch from yinPitch can go on to cents, but a 0 from it means no
 * pitch and has to be checked first, since its logarithm is minus infinity.
 */
#pragma once
// Measurements the audio tests make on rendered sound.
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace fb::test {

inline double rms(const std::vector<float>& x, size_t from = 0, size_t count = SIZE_MAX) {
    // SIZE_MAX is tested on its own because adding it would wrap: from 10 plus SIZE_MAX is 9, an
    // empty range.
    const size_t end = std::min(x.size(), count == SIZE_MAX ? x.size() : from + count);
    if (end <= from) return 0.0;
    double sq = 0;
    for (size_t i = from; i < end; ++i) sq += double(x[i]) * x[i];
    return std::sqrt(sq / double(end - from));
}

inline double mean(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += v;
    return x.empty() ? 0.0 : s / double(x.size());
}

// An octave is 1200 cents, so 880 against 440 gives 1200 and a flat note comes out negative.
inline double cents(double measured, double expected) { return 1200.0 * std::log2(measured / expected); }

// Fundamental by the YIN difference function over `window` samples from
// `start`; 0 when no period is found between fmin and fmax.
inline double yinPitch(const std::vector<float>& x, int rate, size_t start, size_t window = 4096,
                       double fmin = 60.0, double fmax = 4000.0) {
    const int minLag = std::max(2, int(rate / fmax)), maxLag = int(rate / fmin);
    // The difference loop reads as far as start + window + maxLag. A clip too short for that gives
    // the same 0 as one without a pitch.
    if (start + window + maxLag + 2 > x.size()) return 0.0;
    std::vector<double> d(maxLag + 2, 0.0), dn(maxLag + 2, 1.0);
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        double s = 0;
        for (size_t j = 0; j < window; ++j) {
            const double diff = double(x[start + j]) - x[start + j + tau];
            s += diff * diff;
        }
        d[tau] = s;
    }
    double running = 0;
    for (int tau = 1; tau <= maxLag + 1; ++tau) {
        running += d[tau];
        // Divides by the mean difference over lags 1 to tau. Silence gets 1.0, which cannot pass
        // the threshold below.
        dn[tau] = running > 0 ? d[tau] * tau / running : 1.0;
    }
    for (int tau = minLag; tau <= maxLag; ++tau) {
        // The first dip wins, not the deepest, so a multiple of the period is not taken for the
        // period.
        if (dn[tau] < 0.15 && dn[tau] <= dn[tau - 1] && dn[tau] <= dn[tau + 1]) {
            const double a = dn[tau - 1], b = dn[tau], c = dn[tau + 1];
            const double denom = a - 2 * b + c;
            // Vertex of the parabola through three points: 0.10, 0.02, 0.06 gives 0.5 * 0.04 /
            // 0.12, a shift of 0.17 samples.
            const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0.0;
            return rate / (tau + shift);
        }
    }
    return 0.0;
}

// Power-weighted mean frequency of the whole clip (zero-padded FFT).
inline double spectralCentroid(const std::vector<float>& x, int rate) {
    size_t n = 1;
    while (n < x.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < x.size(); ++i) a[i] = x[i];
    // Bit-reversal order for the in-place FFT: with n = 8, 1 swaps with 4. Testing i < j keeps a
    // pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double ang = -2.0 * M_PI / double(len);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
    double num = 0, den = 0;
    // Bin 0 is the DC offset and the upper half mirrors the lower, so both are left out.
    for (size_t k = 1; k < n / 2; ++k) {
        const double p = std::norm(a[k]);
        num += p * double(k) * rate / double(n);
        den += p;
    }
    return den > 0 ? num / den : 0.0;
}

}  // namespace fb::test
