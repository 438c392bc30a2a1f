#include "algorithms/WindowedMatcher.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarno::algorithm
{

WindowedMatcher::WindowedMatcher(FallbackAllocator& allocator)
    : mCandidates(ScratchAllocator<PackedCandidate>(allocator)),
      mTrackBest(ScratchAllocator<std::size_t>(allocator)),
      mPeakBest(ScratchAllocator<PackedCandidate>(allocator)),
      mTrackTaken(ScratchAllocator<unsigned char>(allocator)),
      mPeakTaken(ScratchAllocator<unsigned char>(allocator))
{
}

void WindowedMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                            ScratchVector<MatchPair>& accepted)
{
    const double rejectBelow = problem.window.rejectBelow;
    constexpr PackedCandidate kNone{std::numeric_limits<std::uint64_t>::max(),
                                    std::numeric_limits<std::uint64_t>::max()};
    mCandidates.clear();
    mTrackBest.clear();
    reserveWithHeadroom(mCandidates, order.pairsWithinReach);
    reserveWithHeadroom(mTrackBest, problem.trackCount);
    mPeakBest.assign(problem.peakCount, kNone);
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        const TrackReach reach = order.reach[t];
        if (reach.begin == reach.end)
        {
            continue;
        }
        const SinePeak last = problem.trackEnds[t];
        const std::size_t first = mCandidates.size();
        std::size_t best = first;
        for (std::size_t position = reach.begin; position < reach.end; ++position)
        {
            const PeakKey& key = order.byFreq[position];
            const double dmDb = last.logMag - key.logMag;
            const double dfHz = last.freq - key.freq;
            const double exponent =
                matchExponent(dfHz, dmDb, problem.freqVariance, problem.magVariance);
            // Decided on the exponent: clearly beyond the limit (which also
            // leaves out every level beyond the level reach), no exp.
            if (exponent < rejectBelow)
            {
                continue;
            }
            const double cost = 1.0 - std::exp(exponent);
            if (!acceptsMatch(cost, problem.matchProb))
            {
                continue;
            }
            const PackedCandidate candidate{bitsOf(cost), std::uint64_t{t} << 32 | key.peak};
            mCandidates.push_back(candidate);
            if (packedBefore(candidate, mCandidates[best]))
            {
                best = mCandidates.size() - 1;
            }
            if (packedBefore(candidate, mPeakBest[key.peak]))
            {
                mPeakBest[key.peak] = candidate;
            }
        }
        if (mCandidates.size() > first)
        {
            mTrackBest.push_back(best);
        }
    }

    // A candidate first in order among both its track's and its peak's is
    // accepted by the walk (nothing before it can take either), and the rest
    // of the walk is the walk over the candidates that touch neither. Such
    // pairs, which in a steady stream are most of them, need no sorting.
    mTrackTaken.assign(problem.trackCount, 0);
    mPeakTaken.assign(problem.peakCount, 0);
    for (std::size_t index : mTrackBest)
    {
        const PackedCandidate candidate = mCandidates[index];
        const std::size_t p = candidate.trackAndPeak & 0xffffffffu;
        if (candidate.trackAndPeak == mPeakBest[p].trackAndPeak)
        {
            take(candidate.trackAndPeak, accepted);
        }
    }
    std::size_t left = 0;
    for (const PackedCandidate& candidate : mCandidates)
    {
        if (mTrackTaken[candidate.trackAndPeak >> 32] == 0 &&
            mPeakTaken[candidate.trackAndPeak & 0xffffffffu] == 0)
        {
            mCandidates[left++] = candidate;
        }
    }
    mCandidates.resize(left);

    std::sort(mCandidates.begin(), mCandidates.end(), packedBefore);
    for (const PackedCandidate& candidate : mCandidates)
    {
        if (mTrackTaken[candidate.trackAndPeak >> 32] == 0 &&
            mPeakTaken[candidate.trackAndPeak & 0xffffffffu] == 0)
        {
            take(candidate.trackAndPeak, accepted);
        }
    }
}

} // namespace tarno::algorithm
