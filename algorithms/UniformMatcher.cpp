/*
 * Serves tracks in index order, giving each the smallest peak index still free in its run of the
 * frequency order. Two binary searches bound the run, a bottom-up tree query finds the minimum,
 * and the taken leaf is then blanked so that later tracks pass over it.
 */
#include "algorithms/UniformMatcher.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarno::algorithm
{

UniformMatcher::UniformMatcher(FallbackAllocator& allocator)
    : mLeastFreePeak(ScratchAllocator<std::size_t>(allocator)),
      mPeakPosition(ScratchAllocator<std::size_t>(allocator))
{
}

void UniformMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                           ScratchVector<MatchPair>& accepted)
{
    const ScratchVector<PeakKey>& byFreq = order.byFreq;
    const std::size_t count = byFreq.size();
    if (count == 0)
    {
        return;
    }
    constexpr std::size_t kTaken = std::numeric_limits<std::size_t>::max();
    // Leaves sit at count to 2 * count - 1 and node n covers 2n and 2n + 1; slot 0 is unused. As
    // the largest value, kTaken never wins a minimum against a free peak.
    mLeastFreePeak.assign(2 * count, kTaken);
    mPeakPosition.resize(problem.peakCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        mLeastFreePeak[count + i] = byFreq[i].peak;
        mPeakPosition[byFreq[i].peak] = i;
    }
    // Downwards, so both children are final before their parent reads them.
    for (std::size_t node = count - 1; node > 0; --node)
    {
        mLeastFreePeak[node] = std::min(mLeastFreePeak[2 * node], mLeastFreePeak[2 * node + 1]);
    }

    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        const SinePeak last = problem.trackEnds[t];
        if (!std::isfinite(last.freq) || !std::isfinite(last.logMag))
        {
            continue;
        }
        const auto tooFarBelow = [&](const PeakKey& key)
        {
            const double dfHz = last.freq - key.freq;
            return dfHz > 0.0 && !std::isfinite(dfHz * dfHz);
        };
        const auto notTooFarAbove = [&](const PeakKey& key)
        {
            const double dfHz = last.freq - key.freq;
            return !(dfHz < 0.0 && !std::isfinite(dfHz * dfHz));
        };
        std::size_t low = static_cast<std::size_t>(
            std::partition_point(byFreq.begin(), byFreq.end(), tooFarBelow) - byFreq.begin());
        std::size_t high = static_cast<std::size_t>(
            std::partition_point(byFreq.begin(), byFreq.end(), notTooFarAbove) - byFreq.begin());
        std::size_t least = kTaken;
        // The run is half-open. An odd low or an odd high marks a node whose parent would reach
        // outside it, so that node is taken alone. With count 4 and positions 1 to 2, low 5 and
        // high 7 take nodes 5 and 6, then meet at 3.
        for (low += count, high += count; low < high; low /= 2, high /= 2)
        {
            if (low & 1)
            {
                least = std::min(least, mLeastFreePeak[low++]);
            }
            if (high & 1)
            {
                least = std::min(least, mLeastFreePeak[--high]);
            }
        }
        if (least == kTaken)
        {
            continue;
        }
        accepted.push_back(MatchPair{t, least});
        std::size_t node = count + mPeakPosition[least];
        mLeastFreePeak[node] = kTaken;
        // Only the leaf's ancestors can change.
        for (node /= 2; node > 0; node /= 2)
        {
            mLeastFreePeak[node] = std::min(mLeastFreePeak[2 * node], mLeastFreePeak[2 * node + 1]);
        }
    }
}

} // namespace tarno::algorithm
