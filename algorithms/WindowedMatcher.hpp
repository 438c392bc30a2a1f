#pragma once

// The greedy walk over the candidates inside the acceptance window only.
// Each track looks at the peaks within its frequency reach (FrameOrder),
// drops those beyond the level reach, applies the exact acceptance test to
// the rest and lists the survivors; the walk over that list is the
// reference walk with rejected candidates (which change nothing) removed.
//
// A candidate's cost is computed (one exp) only when something needs it:
// an acceptance test the exponent leaves open, a comparison that two
// exponents close together leave open, or the sort of the candidates left
// after the first pass. In a steady stream most candidates need none, and
// most frames are listed on the exponents alone, by a walk with no call in
// it; the first track that needs a cost hands the rest of the frame to a
// walk that computes them.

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
    // A pair the acceptance test passes, with the exponent of its cost; its
    // cost (one exp) is computed only where the order needs it.
    struct Candidate
    {
        // Left unset: the list is sized for every pair within reach before
        // any is listed, and each candidate's fields are written as it is.
        Candidate() noexcept {}

        double exponent;
        std::uint64_t trackAndPeak; // track << 32 | peak
    };

    // A candidate with its cost, packed so that its order is two integer
    // comparisons: the cost's bit pattern (ordered like the cost, since an
    // accepted cost is never negative or NaN), then track, then peak.
    struct Costed
    {
        std::uint64_t costBits;
        std::uint64_t trackAndPeak;
    };

    // mCandidates[kPlaceholder] stands for no candidate: its exponent,
    // -inf, is a cost of 1, which comes after any accepted one.
    static constexpr std::size_t kPlaceholder = 0;

    static bool packedBefore(const Costed& a, const Costed& b) noexcept
    {
        return a.costBits != b.costBits ? a.costBits < b.costBits : a.trackAndPeak < b.trackAndPeak;
    }

    // A peak within a track's reach that the limit leaves in.
    struct NearPeak
    {
        double exponent;
        std::size_t peak; // its index in the frame
    };

    static std::uint64_t costBitsOf(double exponent) noexcept;
    static Costed costed(const Candidate& candidate) noexcept
    {
        return Costed{costBitsOf(candidate.exponent), candidate.trackAndPeak};
    }
    static bool costedBefore(const Candidate& a, const Candidate& b) noexcept;
    static bool before(const Candidate& a, const Candidate& b, bool decideOnExponent) noexcept;
    template <bool OnExponents>
    std::size_t listCandidates(const MatchProblem& problem, const FrameOrder& order,
                               std::size_t fromTrack);

    void take(std::uint64_t trackAndPeak, ScratchVector<MatchPair>& accepted)
    {
        const std::size_t t = static_cast<std::size_t>(trackAndPeak >> 32);
        const std::size_t p = static_cast<std::size_t>(trackAndPeak & 0xffffffffu);
        mTrackTaken[t] = 1;
        mPeakTaken[p] = 1;
        // In place, for the reason given where candidates are listed.
        MatchPair& pair = accepted.emplace_back();
        pair.track = t;
        pair.peak = p;
    }

    // Kept from frame to frame so that a steady stream makes no heap
    // requests for them.
    ScratchVector<Candidate> mCandidates;  // the first mCandidateCount listed
    ScratchVector<Costed> mLeftover;       // the candidates the first pass leaves
    ScratchVector<std::size_t> mTrackBest; // per track with candidates: its first
    ScratchVector<std::size_t> mPeakBest;  // per peak: its first candidate, or kPlaceholder
    std::size_t mCandidateCount = 0;
    std::size_t mTrackBestCount = 0;
    ScratchVector<unsigned char> mTrackTaken;
    ScratchVector<unsigned char> mPeakTaken;
    ScratchVector<NearPeak> mNear; // one track's, reused
};

} // namespace tarno::algorithm
