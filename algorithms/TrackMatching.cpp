#include "algorithms/TrackMatching.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tarno::algorithm
{

namespace
{

// Steps of each reach bound taken without a branch for each track (see
// chooseMatcher); as many NaNs end the frequencies. With two, a bound
// moved further often enough to cost about one mispredicted branch every
// two tracks at 1024 peaks; with four, one every seven.
constexpr std::size_t kWalkSteps = 4;

} // namespace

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

    const SinePeak* ends = problem.trackEnds;
    const double freqReachHz = problem.window.freqLimitHz * (1.0 + MatchWindow::kMargin);
    mOrder.reach.assign(problem.trackCount, TrackReach{0, 0});
    mOrder.pairsWithinReach = 0;
    const std::size_t peakCount = mOrder.byFreq.size();

    // The tracks by frequency, from the caller's hint when it holds, so
    // that one walk along both sorted lists finds every track's reach.
    mOrder.tracksByFreq.clear();
    reserveWithHeadroom(mOrder.tracksByFreq, problem.trackCount);
    for (std::size_t i = 0; i < problem.trackCount; ++i)
    {
        const std::size_t t = problem.trackOrderHint != nullptr ? problem.trackOrderHint[i] : i;
        if (std::isfinite(ends[t].freq) && std::isfinite(ends[t].logMag))
        {
            mOrder.tracksByFreq.push_back(t);
        }
    }
    const auto endBefore = [ends](std::size_t a, std::size_t b)
    { return ends[a].freq < ends[b].freq; };
    if (!std::is_sorted(mOrder.tracksByFreq.begin(), mOrder.tracksByFreq.end(), endBefore))
    {
        std::sort(mOrder.tracksByFreq.begin(), mOrder.tracksByFreq.end(), endBefore);
    }

    reserveWithHeadroom(mOrder.freqs, peakCount + kWalkSteps);
    mOrder.freqs.resize(peakCount + kWalkSteps);
    double* const freqs = mOrder.freqs.data();
    for (std::size_t i = 0; i < peakCount; ++i)
    {
        freqs[i] = mOrder.byFreq[i].freq;
    }
    for (std::size_t i = peakCount; i < peakCount + kWalkSteps; ++i)
    {
        freqs[i] = std::numeric_limits<double>::quiet_NaN();
    }

    // f - reach and f + reach rise with f, so both bounds only move
    // forwards. In doubles they may fall back by an ulp or two where the
    // rounding of reach steps; a peak left out that way lies within ulps
    // of the bound, far beyond the acceptance limit (reach adds kMargin to
    // it), and is rejected anyway.
    // Each bound moves by about one peak a track, by a count as good as
    // random: the first kWalkSteps steps are taken from independent loads
    // without a branch (sorted, each holds only if the one before does), a
    // loop takes the rarely needed rest, and the bounds move apart from
    // each other so that neither waits on the other. The NaNs at the end
    // stop every step (the frequencies are finite, so f <= highHz is
    // !(highHz < f)).
    std::size_t low = 0;
    std::size_t high = 0;
    for (const std::size_t t : mOrder.tracksByFreq)
    {
        const double freq = ends[t].freq;
        const double reachHz = freqReachHz + std::fabs(freq) * 0x1p-50;
        const double lowHz = freq - reachHz;
        const double highHz = freq + reachHz;
        const std::size_t lowFrom = low;
        for (std::size_t k = 0; k < kWalkSteps; ++k)
        {
            low += std::size_t{freqs[lowFrom + k] < lowHz};
        }
        while (freqs[low] < lowHz)
        {
            ++low;
        }
        const std::size_t highFrom = high;
        for (std::size_t k = 0; k < kWalkSteps; ++k)
        {
            high += std::size_t{freqs[highFrom + k] <= highHz};
        }
        while (freqs[high] <= highHz)
        {
            ++high;
        }
        high = std::max(high, low);
        mOrder.reach[t] = TrackReach{low, high};
        mOrder.pairsWithinReach += high - low;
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
