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

// Lists that only grow, so that storage sized once is reused; growing
// value-initialises the new entries, which a Candidate leaves unset.
template <typename T> void growTo(ScratchVector<T>& list, std::size_t size)
{
    if (list.size() < size)
    {
        reserveWithHeadroom(list, size);
        list.resize(size);
    }
}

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
// their costs, computed or not; decideOnExponent is false for a trackProb
// so near 1 that accepted exponents reach below kDecidingExponent.
inline bool WindowedMatcher::before(const Candidate& a, const Candidate& b,
                                    bool decideOnExponent) noexcept
{
    if (decideOnExponent)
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

// Lists the candidates of the tracks from fromTrack on, each track's first
// (mTrackBest) and each peak's first (mPeakBest), after those listed for
// the tracks before it. With OnExponents, every acceptance and every
// comparison is decided on the exponents, with no call, so that the walk
// keeps its values in registers (a call, however rare, would clobber them
// at every step); at the first one the exponents leave open it gives up,
// with the list as it stood before that track, and the caller goes on with
// costs from there. Otherwise it computes a cost wherever one is needed.
// returns: the track it gave up at, or problem.trackCount.
template <bool OnExponents>
std::size_t WindowedMatcher::listCandidates(const MatchProblem& problem, const FrameOrder& order,
                                            std::size_t fromTrack)
{
    const double rejectBelow = problem.window.rejectBelow;
    const double acceptAbove = problem.window.acceptAbove;
    const double matchProb = problem.matchProb;
    const bool decideOnExponent = rejectBelow >= kDecidingExponent;
    if (fromTrack == 0)
    {
        mPeakBest.assign(problem.peakCount, kPlaceholder);
        mCandidateCount = kPlaceholder + 1;
        mTrackBestCount = 0;
    }
    Candidate* const candidates = mCandidates.data();
    NearPeak* const nearPeaks = mNear.data();
    std::size_t* const peakBest = mPeakBest.data();
    std::size_t* const trackBest = mTrackBest.data();
    const PeakKey* const keys = order.byFreq.data();
    const TrackReach* const reaches = order.reach.data();
    const SinePeak* const ends = problem.trackEnds;
    // Every track's and every peak's first candidate compares with the
    // placeholder, which comes after any candidate, so that no branch asks
    // for the first.
    candidates[kPlaceholder].exponent = -HUGE_VAL;
    candidates[kPlaceholder].trackAndPeak = ~std::uint64_t{0};
    std::size_t count = mCandidateCount;
    std::size_t tracksWithCandidates = mTrackBestCount;
    // Leaves the lists as they stood before track t, whose candidates start
    // at trackFirst.
    const auto giveUpAt = [this, &tracksWithCandidates](std::size_t t, std::size_t trackFirst)
    {
        mCandidateCount = trackFirst;
        mTrackBestCount = tracksWithCandidates;
        return t;
    };
    const VariancePair variances = variancePair(problem.freqVariance, problem.magVariance);
    for (std::size_t t = fromTrack; t < problem.trackCount; ++t)
    {
        const TrackReach reach = reaches[t];
        if (reach.begin == reach.end)
        {
            continue;
        }
        const SinePeak last = ends[t];
        // The exponents of the peaks within reach, and which of them the
        // limit leaves in, without a branch: which of them stay out is as
        // good as random, and a branch on it would also hold each division
        // back until the one before it is done.
        std::size_t nearCount = 0;
        for (std::size_t position = reach.begin; position < reach.end; ++position)
        {
            const PeakKey& key = keys[position];
            const double exponent =
                matchExponentSideBySide(last.freq, last.logMag, key.freq, key.logMag, variances);
            nearPeaks[nearCount].exponent = exponent;
            nearPeaks[nearCount].peak = key.peak;
            // Decided on the exponent: clearly beyond the limit (which also
            // leaves out every level beyond the level reach), no exp.
            nearCount += !(exponent < rejectBelow);
        }
        // Where the track's candidates start: a walk that gives up at this
        // track leaves the list as it stood here. The peaks' firsts it has
        // moved to this track's candidates stay: each was decided, and the
        // candidates are listed again in the same places.
        const std::size_t trackFirst = count;
        std::size_t best = kPlaceholder;
        double bestExponent = -HUGE_VAL;
        for (std::size_t n = 0; n < nearCount; ++n)
        {
            const double exponent = nearPeaks[n].exponent;
            const std::size_t peak = nearPeaks[n].peak;
            // Clearly inside the limit: exp only when the order needs it.
            // Only a pair within a hair of the limit needs its cost here.
            if (!(exponent > acceptAbove))
            {
                if constexpr (OnExponents)
                {
                    return giveUpAt(t, trackFirst);
                }
                if (!acceptsMatch(doubleOf(costBitsOf(exponent)), matchProb))
                {
                    continue;
                }
            }
            const std::size_t index = count++;
            Candidate& candidate = candidates[index];
            candidate.exponent = exponent;
            candidate.trackAndPeak = std::uint64_t{t} << 32 | peak;
            std::size_t& peakFirst = peakBest[peak];
            if constexpr (OnExponents)
            {
                // Nearly always decided, one way or the other as good as
                // random: one branch that is easy to predict, and the answer
                // as a value.
                const double trackGap = exponent - bestExponent;
                const double peakGap = exponent - candidates[peakFirst].exponent;
                if (!(std::fabs(trackGap) > kDecidingGap && std::fabs(peakGap) > kDecidingGap))
                {
                    return giveUpAt(t, trackFirst);
                }
                best = trackGap > 0.0 ? index : best;
                // Decided, so the larger exponent is the first's: the track's
                // chain from one candidate to the next is one maximum.
                bestExponent = std::max(bestExponent, exponent);
                // As a mask: the compiler would otherwise store only when
                // the peak's first changes, behind a branch as good as random.
                const std::size_t takePeak = std::size_t{0} - std::size_t{peakGap > 0.0};
                peakFirst = (index & takePeak) | (peakFirst & ~takePeak);
            }
            else
            {
                best = before(candidate, candidates[best], decideOnExponent) ? index : best;
                peakFirst =
                    before(candidate, candidates[peakFirst], decideOnExponent) ? index : peakFirst;
            }
        }
        trackBest[tracksWithCandidates] = best;
        tracksWithCandidates += std::size_t{best != kPlaceholder};
    }
    mCandidateCount = count;
    mTrackBestCount = tracksWithCandidates;
    return problem.trackCount;
}

void WindowedMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                            ScratchVector<MatchPair>& accepted)
{
    // Room for the placeholder and every pair within reach, and for every
    // track's first; the lists are read up to the counts listed. They only
    // grow, and their entries are left unset (Candidate).
    growTo(mCandidates, order.pairsWithinReach + 1);
    growTo(mTrackBest, problem.trackCount);
    growTo(mNear, problem.peakCount);
    // Exponents decide nearly every frame whole; a trackProb so near 1 that
    // they cannot (see matchAcceptAbove, kDecidingExponent) takes the costs
    // throughout, and a near tie or a pair on the limit from its track on.
    const bool onExponents =
        problem.window.rejectBelow >= kDecidingExponent && problem.window.acceptAbove < HUGE_VAL;
    const std::size_t costedFrom = onExponents ? listCandidates<true>(problem, order, 0) : 0;
    if (costedFrom < problem.trackCount)
    {
        listCandidates<false>(problem, order, costedFrom);
    }

    // A candidate first in order among both its track's and its peak's is
    // accepted by the walk (nothing before it can take either), and the rest
    // of the walk is the walk over the candidates that touch neither. Such
    // pairs, which in a steady stream are most of them, need no sorting.
    mTrackTaken.assign(problem.trackCount, 0);
    mPeakTaken.assign(problem.peakCount, 0);
    for (std::size_t i = 0; i < mTrackBestCount; ++i)
    {
        const std::size_t index = mTrackBest[i];
        const Candidate& candidate = mCandidates[index];
        const std::size_t p = candidate.trackAndPeak & 0xffffffffu;
        if (mPeakBest[p] == index)
        {
            take(candidate.trackAndPeak, accepted);
        }
    }
    mLeftover.clear();
    for (std::size_t c = kPlaceholder + 1; c < mCandidateCount; ++c)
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
