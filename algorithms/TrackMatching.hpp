#pragma once

// The tracker's matching step, behind one narrow interface: given the last
// peak of every active track (in track order), the frame's peaks (in input
// order) and the cost parameters, find the (track, peak) pairs that the
// greedy walk accepts, and return them in the order they were accepted.
//
// The greedy walk is the one contract every matcher keeps: among all
// (track, peak) candidates in ascending (cost, track, peak) order, accept
// each one the acceptance test passes whose track and peak are both still
// free (MatchCost). Ties in cost therefore go to the earlier track, then to
// the earlier peak, and the set of accepted pairs is fully determined.
//
// Matchers, each in its own file:
// - ReferenceMatcher: the walk read literally; every pair a candidate, all
//   sorted. Quadratic in the peak count; the baseline the others are
//   tested against.
// - WindowedMatcher: only the pairs inside the acceptance window
//   (MatchWindow), listed per track from the peaks sorted by frequency.
// - DenseMatcher: the same walk run lazily over a 2-d tree of the peaks, in
//   memory linear in the frame, for frames whose pairs within reach would
//   make too long a list.
// - UniformMatcher: the walk when every acceptable pair costs the same
//   (trackProb 1), as a segment tree over the frequency order.
//
// TrackMatching::chooseMatcher is the only place that decides which one
// runs; see there.

#include "algorithms/DenseMatcher.hpp"
#include "algorithms/MatchTypes.hpp"
#include "algorithms/MatchWindow.hpp"
#include "algorithms/ReferenceMatcher.hpp"
#include "algorithms/SinePeak.hpp"
#include "algorithms/UniformMatcher.hpp"
#include "algorithms/WindowedMatcher.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cstddef>

namespace tarno::algorithm
{

class TrackMatching
{
  public:
    enum class Kind
    {
        None,      // no pair can be accepted: nothing to enumerate
        Reference, // every pair a candidate
        Windowed,  // pairs inside the acceptance window
        Dense,     // the lazy walk
        Uniform,   // every acceptable pair ties
    };

    // Most pairs within frequency reach that the windowed matcher lists in
    // one frame; a frame with more takes the lazy walk instead, which gives
    // the same result. The benchmark's 4096-peak frames, spread over the
    // audio band, have up to about 95 000 at trackProb 0.5 and 206 000 at
    // 0.9.
    static constexpr std::size_t kDefaultCandidateBudget = std::size_t{1} << 18;

    explicit TrackMatching(FallbackAllocator& allocator = TarnoDefaultAllocator());

    // Which matcher runs for this problem:
    // - literal: the reference, whatever the frame (the baseline);
    // - no track or no peak, or a NaN trackProb or variance: none, since
    //   every cost or acceptance test with a NaN fails;
    // - an unusable window (trackProb outside [0, 1], a variance that is not
    //   positive): the reference, since nothing may be left out;
    // - both variances infinite and no extreme level: uniform;
    // - more than candidateBudget pairs within frequency reach, or indices
    //   beyond 32 bits: dense;
    // - otherwise windowed.
    // effects: builds the frequency order of the peaks and each track's
    // reach in it, which the chosen matcher then reads.
    Kind chooseMatcher(const MatchProblem& problem, bool literal);

    // Chooses and runs a matcher.
    // effects: accepted holds the accepted pairs in acceptance order
    // (track indices into problem.trackEnds, peak indices into problem.peaks).
    // frameAllocator serves the reference's per-frame candidate list.
    Kind match(const MatchProblem& problem, bool literal, FallbackAllocator& frameAllocator,
               ScratchVector<MatchPair>& accepted);

    void setCandidateBudget(std::size_t budget) noexcept { mCandidateBudget = budget; }
    std::size_t candidateBudget() const noexcept { return mCandidateBudget; }

  private:
    bool costsAreUniform(const MatchProblem& problem) const noexcept;

    std::size_t mCandidateBudget = kDefaultCandidateBudget;
    FrameOrder mOrder;
    ReferenceMatcher mReference;
    WindowedMatcher mWindowed;
    DenseMatcher mDense;
    UniformMatcher mUniform;
};

} // namespace tarno::algorithm
