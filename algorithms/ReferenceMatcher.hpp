#pragma once

// The greedy walk read literally: every (track, peak) pair is a candidate,
// all of them are sorted by (cost, track, peak), then one walk accepts each
// acceptable candidate whose track and peak are still free. Quadratic in
// time and memory; the baseline every other matcher is tested against.

#include "algorithms/MatchTypes.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

namespace tarno::algorithm
{

class ReferenceMatcher
{
  public:
    explicit ReferenceMatcher(FallbackAllocator& allocator);

    // effects: appends the accepted pairs to accepted, in acceptance order.
    // The candidate list is a per-frame temporary from frameAllocator.
    void match(const MatchProblem& problem, FallbackAllocator& frameAllocator,
               ScratchVector<MatchPair>& accepted);

  private:
    ScratchVector<unsigned char> mTrackTaken;
    ScratchVector<unsigned char> mPeakTaken;
};

} // namespace tarno::algorithm
