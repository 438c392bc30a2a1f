#include "algorithms/WindowedMatcher.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarno::algorithm
{

namespace
{

// Exponents at or above it have exp above 2^-21.
constexpr double kDecidingExponent = -14.0;
// Two exponents at or above kDecidingExponent and more than this apart give
// costs in the order of the exponents, strictly: the larger one's exp is
// larger by a factor of at least 1 + 2^-30, so by more than 2^-52 after
// each exp's rounding of at most 2^-52 relative, and one minus each then
// rounds by at most 2^-54. The computed difference of two such exponents
// is within 2^-48 of the true one.
constexpr double kDecidingGap = 0x1p-29;

} // namespace

WindowedMatcher::WindowedMatcher(FallbackAllocator& allocator)
    : mCandidates(ScratchAllocator<Candidate>(allocator)),
      mTrackBest(ScratchAllocator<std::size_t>(allocator)),
      mPeakBest(ScratchAllocator<std::size_t>(allocator)),
      mTrackTaken(ScratchAllocator<unsigned char>(allocator)),
      mPeakTaken(ScratchAllocator<unsigned char>(allocator)),
      mNear(ScratchAllocator<NearPeak>(allocator))
{
}

// The cost, as matchCost computes it from the same exponent.
std::uint64_t WindowedMatcher::costBitsOf(double exponent) noexcept
{
    return bitsOf(1.0 - std::exp(exponent));
}

// Candidate order (cost, track, peak) once the exponents leave it open:
// both costs computed, then compared.
bool WindowedMatcher::costedBefore(const Candidate& a, const Candidate& b) noexcept
{
    return packedBefore(costed(a), costed(b));
}

// Candidate order (cost, track, peak), computing costs only when the
// exponents leave it open. Two exponents far enough apart give the order of
// their costs, computed or not.
inline bool WindowedMatcher::before(const Candidate& a, const Candidate& b) const noexcept
{
    if (mDecideOnExponent)
    {
        // Nearly always decided, one way or the other as good as random:
        // one branch that is easy to predict, and the answer as a value.
        const double gap = a.exponent - b.exponent;
        if (std::fabs(gap) > kDecidingGap)
        {
            return gap > 0.0;
        }
    }
    return costedBefore(a, b);
}

void WindowedMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                            ScratchVector<MatchPair>& accepted)
{
    const double rejectBelow = problem.window.rejectBelow;
    const double acceptAbove = problem.window.acceptAbove;
    mDecideOnExponent = rejectBelow >= kDecidingExponent;
    mCandidates.clear();
    mTrackBest.clear();
    reserveWithHeadroom(mCandidates, order.pairsWithinReach + 1);
    // Every peak's first candidate compares with the placeholder, which
    // comes after any candidate, so that no branch asks for the first.
    Candidate& placeholder = mCandidates.emplace_back();
    placeholder.exponent = -HUGE_VAL;
    placeholder.trackAndPeak = ~std::uint64_t{0};
    reserveWithHeadroom(mTrackBest, problem.trackCount);
    if (mNear.size() < problem.peakCount)
    {
        reserveWithHeadroom(mNear, problem.peakCount);
        mNear.resize(problem.peakCount);
    }
    mPeakBest.assign(problem.peakCount, kPlaceholder);
    const VariancePair variances = variancePair(problem.freqVariance, problem.magVariance);
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        const TrackReach reach = order.reach[t];
        if (reach.begin == reach.end)
        {
            continue;
        }
        const SinePeak last = problem.trackEnds[t];
        // The exponents of the peaks within reach, and which of them the
        // limit leaves in, without a branch: which of them stay out is as
        // good as random, and a branch on it would also hold each division
        // back until the one before it is done.
        std::size_t nearCount = 0;
        for (std::size_t position = reach.begin; position < reach.end; ++position)
        {
            const PeakKey& key = order.byFreq[position];
            const double exponent =
                matchExponentSideBySide(last.freq, last.logMag, key.freq, key.logMag, variances);
            mNear[nearCount] = NearPeak{exponent, position};
            // Decided on the exponent: clearly beyond the limit (which also
            // leaves out every level beyond the level reach), no exp.
            nearCount += !(exponent < rejectBelow);
        }
        const std::size_t first = mCandidates.size();
        std::size_t best = first;
        for (std::size_t n = 0; n < nearCount; ++n)
        {
            const double exponent = mNear[n].exponent;
            const PeakKey& key = order.byFreq[mNear[n].position];
            // Clearly inside the limit: exp only when the order needs it.
            if (!(exponent > acceptAbove) &&
                !acceptsMatch(doubleOf(costBitsOf(exponent)), problem.matchProb))
            {
                continue;
            }
            // Written field by field into place: a candidate assembled aside
            // and copied in is read back wider than it was written, which
            // stalls the copy until the writes land.
            Candidate& candidate = mCandidates.emplace_back();
            candidate.exponent = exponent;
            candidate.trackAndPeak = std::uint64_t{t} << 32 | key.peak;
            const std::size_t index = mCandidates.size() - 1;
            if (index != best)
            {
                best = before(mCandidates[index], mCandidates[best]) ? index : best;
            }
            std::size_t& peakBest = mPeakBest[key.peak];
            peakBest = before(mCandidates[index], mCandidates[peakBest]) ? index : peakBest;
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
        const Candidate& candidate = mCandidates[index];
        const std::size_t p = candidate.trackAndPeak & 0xffffffffu;
        if (mPeakBest[p] == index)
        {
            take(candidate.trackAndPeak, accepted);
        }
    }
    mLeftover.clear();
    for (std::size_t c = kPlaceholder + 1; c < mCandidates.size(); ++c)
    {
        const Candidate& candidate = mCandidates[c];
        if (mTrackTaken[candidate.trackAndPeak >> 32] == 0 &&
            mPeakTaken[candidate.trackAndPeak & 0xffffffffu] == 0)
        {
            mLeftover.push_back(costed(candidate));
        }
    }

    // Through a lambda, which the sort inlines; a function pointer it calls.
    std::sort(mLeftover.begin(), mLeftover.end(),
              [](const Costed& a, const Costed& b) { return packedBefore(a, b); });
    for (const Costed& candidate : mLeftover)
    {
        if (mTrackTaken[candidate.trackAndPeak >> 32] == 0 &&
            mPeakTaken[candidate.trackAndPeak & 0xffffffffu] == 0)
        {
            take(candidate.trackAndPeak, accepted);
        }
    }
}

} // namespace tarno::algorithm
