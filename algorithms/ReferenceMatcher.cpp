#include "algorithms/ReferenceMatcher.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>

namespace tarno::algorithm
{

namespace
{

struct Candidate
{
    double cost;
    std::size_t track;
    std::size_t peak;
};

// Cost ascending, ties by track then peak: a strict weak order as long as
// no cost is NaN.
bool precedes(const Candidate& a, const Candidate& b) noexcept
{
    if (a.cost != b.cost)
    {
        return a.cost < b.cost;
    }
    return a.track != b.track ? a.track < b.track : a.peak < b.peak;
}

} // namespace

ReferenceMatcher::ReferenceMatcher(FallbackAllocator& allocator)
    : mTrackTaken(ScratchAllocator<unsigned char>(allocator)),
      mPeakTaken(ScratchAllocator<unsigned char>(allocator))
{
}

void ReferenceMatcher::match(const MatchProblem& problem, FallbackAllocator& frameAllocator,
                             ScratchVector<MatchPair>& accepted)
{
    if (problem.trackCount == 0 || problem.peakCount == 0)
    {
        return;
    }

    ScratchVector<Candidate> candidates{ScratchAllocator<Candidate>(frameAllocator)};
    candidates.reserve(problem.trackCount * problem.peakCount);
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        const SinePeak last = problem.trackEnds[t];
        for (std::size_t p = 0; p < problem.peakCount; ++p)
        {
            const double dfHz = last.freq - problem.peaks[p].freq;
            const double dmDb = last.logMag - problem.peaks[p].logMag;
            candidates.push_back(
                Candidate{matchCost(dfHz, dmDb, problem.freqVariance, problem.magVariance), t, p});
        }
    }

    // NaN costs would break the strict weak order the sort relies on. They
    // are never accepted and so block nothing: they go behind the others,
    // unsorted, where the walk may stop.
    const auto sortedEnd = std::partition(candidates.begin(), candidates.end(),
                                          [](const Candidate& c) { return !std::isnan(c.cost); });
    std::sort(candidates.begin(), sortedEnd, precedes);

    mTrackTaken.assign(problem.trackCount, 0);
    mPeakTaken.assign(problem.peakCount, 0);
    for (auto it = candidates.begin(); it != sortedEnd; ++it)
    {
        if (mTrackTaken[it->track] != 0 || mPeakTaken[it->peak] != 0)
        {
            continue;
        }
        // A rejected candidate leaves both free for later candidates.
        if (acceptsMatch(it->cost, problem.matchProb))
        {
            mTrackTaken[it->track] = 1;
            mPeakTaken[it->peak] = 1;
            accepted.push_back(MatchPair{it->track, it->peak});
        }
    }
}

} // namespace tarno::algorithm
