#pragma once

// The greedy walk when every acceptable pair costs the same. With both
// variances infinite (trackProb 1), a pair of finite values costs exactly 0
// when df * df and dm * dm are finite (each quotient is a zero, exp(-0) is
// 1) and NaN otherwise, so every acceptable pair ties and candidates come in
// track order: each track in turn takes the least-numbered free peak it may
// take. Those peaks are a run of the frequency order: df = f - peakFreq
// falls as peakFreq rises, and df * df overflows only at both ends. A
// segment tree over that order gives the least free peak index of the run
// in log time and forgets a peak once taken.

#include "algorithms/MatchTypes.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cstddef>

namespace tarno::algorithm
{

class UniformMatcher
{
  public:
    explicit UniformMatcher(FallbackAllocator& allocator);

    // requires: every level of the problem finite dm * dm (see
    // TrackMatching::chooseMatcher), both variances infinite, order.byFreq
    // built for problem.
    // effects: appends the accepted pairs to accepted, in acceptance order.
    void match(const MatchProblem& problem, const FrameOrder& order,
               ScratchVector<MatchPair>& accepted);

  private:
    // Least free peak index per node of a segment tree over the peak order,
    // and each peak's position in that order.
    ScratchVector<std::size_t> mLeastFreePeak;
    ScratchVector<std::size_t> mPeakPosition;
};

} // namespace tarno::algorithm
