/*
 * Turns a loudness level in phon into a weight in dB for any frequency, using the ISO 226
 * equal-loudness formula. The constructor caches the base-2 logarithms of the table frequencies,
 * then setLevel rebuilds the contour and derives the weights from it. weightDb only interpolates
 * those stored weights, so a level change costs a full rebuild and a lookup does not.
 */
#include "clients/voicekeeper/EqualLoudness.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarno::client::voicekeeper
{
namespace
{

// ISO 226:2003, table 1: the frequencies (Hz), the exponent of loudness
// perception alpha_f, the magnitude of the linear transfer function L_U
// (dB) and the threshold of hearing T_f (dB).
constexpr std::array<double, EqualLoudness::kPoints> kFreqHz = {
    20,  25,  31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,  315,   400,  500,
    630, 800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500};
constexpr std::array<double, EqualLoudness::kPoints> kAlpha = {
    0.532, 0.506, 0.480, 0.455, 0.432, 0.409, 0.387, 0.367, 0.349, 0.330,
    0.315, 0.301, 0.288, 0.276, 0.267, 0.259, 0.253, 0.250, 0.246, 0.244,
    0.243, 0.243, 0.243, 0.242, 0.242, 0.245, 0.254, 0.271, 0.301};
constexpr std::array<double, EqualLoudness::kPoints> kTransferDb = {
    -31.6, -27.2, -23.0, -19.1, -15.9, -13.0, -10.3, -8.1,  -6.2, -4.5,
    -3.1,  -2.0,  -1.1,  -0.4,  0.0,   0.3,   0.5,   0.0,   -2.7, -4.1,
    -1.0,  1.7,   2.5,   1.2,   -2.1,  -7.1,  -11.2, -10.7, -3.1};
constexpr std::array<double, EqualLoudness::kPoints> kThresholdDb = {
    78.5, 68.7, 59.5, 51.1, 44.0, 37.5, 31.5, 26.5, 22.1, 17.9, 14.4, 11.4, 8.6,  6.2, 4.4,
    3.0,  2.2,  2.4,  3.5,  1.7,  -1.3, -4.2, -6.0, -5.4, -1.5, 6.0,  12.6, 13.9, 12.3};
// Index of 1000 Hz in the tables; it must follow that entry if rows are inserted before it.
constexpr std::size_t k1kHz = 17;

} // namespace

EqualLoudness::EqualLoudness(double phon) noexcept
{
    for (std::size_t i = 0; i < kPoints; ++i)
        mLog2Hz[i] = std::log2(kFreqHz[i]);
    setLevel(phon);
}

void EqualLoudness::setLevel(double phon) noexcept
{
    // std::clamp would pass a NaN through and spoil every weight, so the previous level stays.
    if (std::isnan(phon))
        return;
    mPhon = std::clamp(phon, kMinPhon, kMaxPhon);
    // A_f = 4.47e-3 (10^(0.025 L_N) - 1.15) + (0.4 10^((T_f + L_U) / 10 - 9))^alpha_f,
    // L_p = (10 / alpha_f) log10(A_f) - L_U + 94 dB.
    for (std::size_t i = 0; i < kPoints; ++i)
    {
        const double af =
            4.47e-3 * (std::pow(10.0, 0.025 * mPhon) - 1.15) +
            std::pow(0.4 * std::pow(10.0, (kThresholdDb[i] + kTransferDb[i]) / 10.0 - 9.0),
                     kAlpha[i]);
        mContourDb[i] = 10.0 / kAlpha[i] * std::log10(af) - kTransferDb[i] + 94.0;
    }
    // A separate pass, because every weight needs the finished 1 kHz entry. A frequency needing
    // more level than 1 kHz to sound equally loud gets a negative weight.
    for (std::size_t i = 0; i < kPoints; ++i)
        mWeightDb[i] = mContourDb[k1kHz] - mContourDb[i];
}

double EqualLoudness::weightDb(double freqHz) const noexcept
{
    // The negated comparison also catches NaN.
    if (!(freqHz > 0.0) || !std::isfinite(freqHz))
        return -std::numeric_limits<double>::infinity();
    // These two end checks hold the weight flat outside the table and keep both neighbour indices
    // below in range.
    if (freqHz <= kFreqHz.front())
        return mWeightDb.front();
    if (freqHz >= kFreqHz.back())
        return mWeightDb.back();
    // The first point above freqHz; the one below it is at least point 0.
    const auto above = static_cast<std::size_t>(
        std::upper_bound(kFreqHz.begin(), kFreqHz.end(), freqHz) - kFreqHz.begin());
    const std::size_t below = above - 1;
    // Position between the neighbours on a logarithmic frequency scale: 1100 Hz, between 1000 and
    // 1250, gives about 0.43.
    const double x = (std::log2(freqHz) - mLog2Hz[below]) / (mLog2Hz[above] - mLog2Hz[below]);
    return mWeightDb[below] + x * (mWeightDb[above] - mWeightDb[below]);
}

} // namespace tarno::client::voicekeeper
