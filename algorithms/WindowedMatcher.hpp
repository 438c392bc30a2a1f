#pragma once

// The greedy walk over the candidates inside the acceptance window only.
// Each track looks at the peaks within its frequency reach (FrameOrder),
// drops those beyond the level reach, applies the exact acceptance test to
// the rest and lists the survivors; the walk over that list is the
// reference walk with rejected candidates (which change nothing) removed.

#include "algorithms/MatchTypes.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cstdint>

namespace tarno::algorithm
{

class WindowedMatcher
{
  public:
    explicit WindowedMatcher(FallbackAllocator& allocator);

    // requires: problem.window.usable; order built for problem by
    // TrackMatching::chooseMatcher, with its reaches; fewer than 2^32
    // tracks and peaks.
    // effects: appends the accepted pairs to accepted, in acceptance order.
    void match(const MatchProblem& problem, const FrameOrder& order,
               ScratchVector<MatchPair>& accepted);

  private:
    // A candidate packed so that its order is two integer comparisons: the
    // cost's bit pattern (ordered like the cost, since an accepted cost is
    // never negative or NaN), then track, then peak.
    struct PackedCandidate
    {
        std::uint64_t costBits;
        std::uint64_t trackAndPeak; // track << 32 | peak
    };

    static bool packedBefore(const PackedCandidate& a, const PackedCandidate& b) noexcept
    {
        return a.costBits != b.costBits ? a.costBits < b.costBits : a.trackAndPeak < b.trackAndPeak;
    }

    void take(std::uint64_t trackAndPeak, ScratchVector<MatchPair>& accepted)
    {
        const std::size_t t = static_cast<std::size_t>(trackAndPeak >> 32);
        const std::size_t p = static_cast<std::size_t>(trackAndPeak & 0xffffffffu);
        mTrackTaken[t] = 1;
        mPeakTaken[p] = 1;
        accepted.push_back(MatchPair{t, p});
    }

    // Kept from frame to frame so that a steady stream makes no heap
    // requests for them.
    ScratchVector<PackedCandidate> mCandidates;
    ScratchVector<std::size_t> mTrackBest;    // per track with candidates: its first
    ScratchVector<PackedCandidate> mPeakBest; // per peak: its first candidate
    ScratchVector<unsigned char> mTrackTaken;
    ScratchVector<unsigned char> mPeakTaken;
};

} // namespace tarno::algorithm
