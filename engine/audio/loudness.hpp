#pragma once
// Loudness measures used to bring every clip to a similar perceived level.
//
// Loudness here is the K-weighted (ITU-R BS.1770) mean square of the loudest
// 400 ms stretch of a mono clip, in dB (LUFS for a mono signal). A clip shorter
// than the window is measured as if padded with silence, which matches how a
// short pop sounds quieter than a held tone of the same peak.
#include <vector>

namespace fb {

inline constexpr double kClipLoudnessTarget = -17.0;  // dB, see above
inline constexpr double kClipPeakCeiling = -1.1;      // dBFS, under the -1 dBFS limit

double peakMomentaryLoudness(const std::vector<float>& samples, int sampleRate);
// Largest absolute sample value, linear.
double peakAmplitude(const std::vector<float>& samples);
double amplitudeToDb(double amplitude);

// Scales the clip to `targetDb` loudness, or less where that would lift its
// peak over `ceilingDb`. Returns the gain applied. Silence is left alone.
double normaliseLoudness(std::vector<float>& samples, int sampleRate,
                         double targetDb = kClipLoudnessTarget, double ceilingDb = kClipPeakCeiling);

}  // namespace fb
