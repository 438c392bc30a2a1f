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

// 10 log10 as 10 log10(2) log2, and 10^(L / 20) as 2^(L log2(10) / 20):
// the same values, and the C library's log2 and exp2 cost half its log10
// and pow.
constexpr double kLog2TenOver20 = 0.16609640474436813;

double levelDb(double power) noexcept
{
    return 3.0102999566398120 * std::log2(std::max(power, kFloorPower));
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
    // other bin is one; the lists hold one more, written and not counted.
    mBins.resize(bins / 2 + 2);
    mFound.reserve(bins / 2 + 1);
    mPeaks.reserve(limits.maxPeaks);
}

const std::vector<SpectralPeak>& PeakPicker::pick(const double* power) noexcept
{
    // The local maxima above the threshold, as powers. In noise whether a
    // bin is one is a coin toss, so the test decides where the next index
    // is written, not whether: no branch to mispredict.
    std::size_t* bins = mBins.data();
    std::size_t found = 0;
    for (std::size_t k = mFirstBin; k <= mLastBin; ++k)
    {
        const double pk = power[k];
        bins[found] = k;
        found += static_cast<std::size_t>((pk > mThresholdPower) & (pk > power[k - 1]) &
                                          (pk >= power[k + 1]));
    }
    const std::size_t* const binsEnd = bins + found;

    mFound.clear();
    const double thresholdDb = mLimits.thresholdDb;
    // The level of bin k + 1 is the next candidate's a when it is bin k + 2.
    std::size_t cachedBin = static_cast<std::size_t>(-1);
    double cachedDb = 0.0;
    for (const std::size_t* at = bins; at != binsEnd; ++at)
    {
        const std::size_t k = *at;
        const double b = levelDb(power[k]);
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
    const auto count = std::min(mFound.size(), mLimits.maxPeaks);
    const auto end = mFound.begin() + static_cast<std::ptrdiff_t>(count);
    if (count < mFound.size())
        std::nth_element(mFound.begin(), end, mFound.end(), order);
    std::sort(mFound.begin(), end, order);

    mPeaks.clear();
    for (auto it = mFound.begin(); it != end; ++it)
        mPeaks.push_back(SpectralPeak{it->freqHz, std::exp2(kLog2TenOver20 * it->levelDb)});
    return mPeaks;
}

} // namespace tarno::analysis
