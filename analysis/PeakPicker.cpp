#include "analysis/PeakPicker.hpp"

#include <algorithm>
#include <cmath>

namespace tarno::analysis
{
namespace
{

// -400 dB, keeps the logarithm finite on an empty bin.
constexpr double kFloorPower = 1e-40;

// The pre-check in powers lets through everything within 0.0001 dB below
// the threshold; the level in dB then decides.
constexpr double kThresholdSlack = 0.99998;

double levelDb(double power) noexcept
{
    return 10.0 * std::log10(std::max(power, kFloorPower));
}

} // namespace

PeakPicker::PeakPicker(std::size_t bins, double binHz, const PeakLimits& limits)
    : mBinHz(binHz), mLimits(limits),
      mThresholdPower(std::pow(10.0, limits.thresholdDb / 10.0) * kThresholdSlack)
{
    // Bin k needs both neighbours. The bounds are worked out in double, so
    // that a limit far beyond the spectrum cannot overflow the conversion.
    const double top = std::floor(limits.maxFreqHz / binHz);
    const double last = static_cast<double>(bins - 2);
    mLastBin = top >= last ? bins - 2 : top < 0.0 ? 0 : static_cast<std::size_t>(top);
    const double bottom = std::ceil(limits.minFreqHz / binHz);
    mFirstBin = bottom <= 1.0 ? 1 : bottom > last ? bins - 1 : static_cast<std::size_t>(bottom);
    // A local maximum is strictly above the bin before it: at most every
    // other bin is one.
    mFound.reserve(bins / 2 + 1);
    mPeaks.reserve(limits.maxPeaks);
}

const std::vector<SpectralPeak>& PeakPicker::pick(const double* power) noexcept
{
    mFound.clear();
    const double thresholdDb = mLimits.thresholdDb;
    // The level of bin k + 1 is the next candidate's a when it is bin k + 2.
    std::size_t cachedBin = static_cast<std::size_t>(-1);
    double cachedDb = 0.0;
    for (std::size_t k = mFirstBin; k <= mLastBin; ++k)
    {
        const double pk = power[k];
        if (!(pk > mThresholdPower) || !(pk > power[k - 1] && pk >= power[k + 1]))
            continue;
        const double b = levelDb(pk);
        if (b <= thresholdDb)
            continue;
        const double a = cachedBin == k - 1 ? cachedDb : levelDb(power[k - 1]);
        const double c = levelDb(power[k + 1]);
        cachedBin = k + 1;
        cachedDb = c;
        const double curvature = a - 2.0 * b + c;
        const double p = curvature < 0.0 ? 0.5 * (a - c) / curvature : 0.0;
        const double peakDb = b - 0.25 * (a - c) * p;
        const double freqHz = (static_cast<double>(k) + p) * mBinHz;
        if (!std::isfinite(peakDb) || peakDb <= thresholdDb || freqHz > mLimits.maxFreqHz ||
            freqHz < mLimits.minFreqHz)
            continue;
        mFound.push_back(Candidate{peakDb, freqHz});
    }

    const auto order = [](const Candidate& x, const Candidate& y)
    { return x.levelDb != y.levelDb ? x.levelDb > y.levelDb : x.freqHz < y.freqHz; };
    const auto kept = std::min(mFound.size(), mLimits.maxPeaks);
    const auto end = mFound.begin() + static_cast<std::ptrdiff_t>(kept);
    if (kept < mFound.size())
        std::nth_element(mFound.begin(), end, mFound.end(), order);
    std::sort(mFound.begin(), end, order);

    mPeaks.clear();
    for (auto it = mFound.begin(); it != end; ++it)
        mPeaks.push_back(SpectralPeak{it->freqHz, std::pow(10.0, it->levelDb / 20.0)});
    return mPeaks;
}

} // namespace tarno::analysis
