#include "algorithms/TrackMatching.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarno::algorithm
{

TrackMatching::TrackMatching(FallbackAllocator& allocator)
    : mOrder(allocator), mReference(allocator), mWindowed(allocator), mDense(allocator),
      mUniform(allocator)
{
}

// With both variances infinite, dm * dm must stay finite for the cost of a
// pair of finite values to be exactly 0; no level beyond 2^500 keeps it so,
// and then only df decides (UniformMatcher).
bool TrackMatching::costsAreUniform(const MatchProblem& problem) const noexcept
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (problem.freqVariance != kInf || problem.magVariance != kInf)
    {
        return false;
    }
    constexpr double kLevelBound = 0x1p500;
    for (const PeakKey& key : mOrder.byFreq)
    {
        if (!(std::fabs(key.logMag) <= kLevelBound))
        {
            return false;
        }
    }
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        if (!(std::fabs(problem.trackEnds[t].logMag) <= kLevelBound))
        {
            return false;
        }
    }
    return true;
}

// Why leaving pairs out changes nothing:
// - A non-finite frequency or level makes df or dm infinite or NaN, so the
//   cost is 1 or NaN, which no trackProb in [0, 1] accepts: such peaks and
//   tracks take no part.
// - Every acceptable pair has |df| < freqLimitHz and |dm| < magLimitDb
//   (MatchWindow). The peaks are searched by frequency in
//   [f - reach, f + reach], reach being the limit widened by kMargin. With
//   rounding to nearest no double lies between f - reach and its rounded
//   value, so a peak outside the bounds has |f - peak| >= reach exactly and
//   a computed |df| no smaller; a few ulps of f on top of the reach keep
//   that true without relying on the rounding mode.
TrackMatching::Kind TrackMatching::chooseMatcher(const MatchProblem& problem, bool literal)
{
    if (literal)
    {
        return Kind::Reference;
    }
    if (problem.trackCount == 0 || problem.peakCount == 0 || std::isnan(problem.matchProb) ||
        std::isnan(problem.freqVariance) || std::isnan(problem.magVariance))
    {
        return Kind::None;
    }
    if (!problem.window.usable)
    {
        return Kind::Reference;
    }

    mOrder.byFreq.clear();
    reserveWithHeadroom(mOrder.byFreq, problem.peakCount);
    for (std::size_t p = 0; p < problem.peakCount; ++p)
    {
        const SinePeak& peak = problem.peaks[p];
        if (std::isfinite(peak.freq) && std::isfinite(peak.logMag))
        {
            mOrder.byFreq.push_back(PeakKey{peak.freq, peak.logMag, p});
        }
    }
    if (mOrder.byFreq.empty())
    {
        return Kind::None;
    }
    // Peaks usually arrive in frequency order; then one pass saves the sort.
    const auto byFreq = [](const PeakKey& a, const PeakKey& b) { return a.freq < b.freq; };
    if (!std::is_sorted(mOrder.byFreq.begin(), mOrder.byFreq.end(), byFreq))
    {
        std::sort(mOrder.byFreq.begin(), mOrder.byFreq.end(), byFreq);
    }

    if (costsAreUniform(problem))
    {
        return Kind::Uniform;
    }
    // Packed candidates hold 32-bit indices; no real frame comes near that.
    constexpr std::size_t kPackedLimit = std::numeric_limits<std::uint32_t>::max();
    if (problem.trackCount > kPackedLimit || problem.peakCount > kPackedLimit)
    {
        return Kind::Dense;
    }

    const double freqReachHz = problem.window.freqLimitHz * (1.0 + MatchWindow::kMargin);
    mOrder.reach.clear();
    reserveWithHeadroom(mOrder.reach, problem.trackCount);
    mOrder.pairsWithinReach = 0;
    const auto begin = mOrder.byFreq.begin();
    const auto end = mOrder.byFreq.end();
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        const SinePeak last = problem.trackEnds[t];
        if (!std::isfinite(last.freq) || !std::isfinite(last.logMag))
        {
            mOrder.reach.push_back(TrackReach{0, 0});
            continue;
        }
        const double reachHz = freqReachHz + std::fabs(last.freq) * 0x1p-50;
        const double lowHz = last.freq - reachHz;
        const double highHz = last.freq + reachHz;
        const auto low = std::lower_bound(
            begin, end, lowHz, [](const PeakKey& key, double hz) { return key.freq < hz; });
        const auto high = std::upper_bound(
            low, end, highHz, [](double hz, const PeakKey& key) { return hz < key.freq; });
        const TrackReach reach{static_cast<std::size_t>(low - begin),
                               static_cast<std::size_t>(high - begin)};
        mOrder.reach.push_back(reach);
        mOrder.pairsWithinReach += reach.end - reach.begin;
        // Past the budget the frame is dense: the pairs within reach would
        // cost more to list and sort than the lazy walk takes.
        if (mOrder.pairsWithinReach > mCandidateBudget)
        {
            return Kind::Dense;
        }
    }
    return Kind::Windowed;
}

TrackMatching::Kind TrackMatching::match(const MatchProblem& problem, bool literal,
                                         FallbackAllocator& frameAllocator,
                                         ScratchVector<MatchPair>& accepted)
{
    accepted.clear();
    const Kind kind = chooseMatcher(problem, literal);
    switch (kind)
    {
    case Kind::None:
        break;
    case Kind::Reference:
        mReference.match(problem, frameAllocator, accepted);
        break;
    case Kind::Windowed:
        mWindowed.match(problem, mOrder, accepted);
        break;
    case Kind::Dense:
        mDense.match(problem, mOrder, accepted);
        break;
    case Kind::Uniform:
        mUniform.match(problem, mOrder, accepted);
        break;
    }
    return kind;
}

} // namespace tarno::algorithm
