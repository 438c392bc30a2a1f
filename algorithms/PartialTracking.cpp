#include "algorithms/PartialTracking.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace tarno::algorithm
{

PartialTracking::PartialTracking(FallbackAllocator& allocator)
    : PartialTracking(allocator, kRetainedHistoryFrames)
{
}

PartialTracking::PartialTracking(FallbackAllocator& allocator, std::int64_t retainedHistoryFrames)
    : mAllocator(&allocator),
      mRetainedHistoryFrames(retainedHistoryFrames < 1 ? 1 : retainedHistoryFrames),
      mTracks(ScratchAllocator<SineTrack>(allocator)),
      mPeakOrder(ScratchAllocator<PeakKey>(allocator)),
      mCandidates(ScratchAllocator<PackedCandidate>(allocator)),
      mTrackBest(ScratchAllocator<std::size_t>(allocator)),
      mPeakBest(ScratchAllocator<PackedCandidate>(allocator)),
      mPeakClasses(ScratchAllocator<PeakClass>(allocator)),
      mNextFreePosition(ScratchAllocator<std::size_t>(allocator)),
      mClassTree(ScratchAllocator<ClassNode>(allocator)),
      mClassSlot(ScratchAllocator<std::size_t>(allocator)),
      mHeads(ScratchAllocator<Head>(allocator)),
      mLeastFreePeak(ScratchAllocator<std::size_t>(allocator)),
      mPeakPosition(ScratchAllocator<std::size_t>(allocator)),
      mSpareHistories(ScratchAllocator<TrackHistory>(allocator))
{
}

namespace
{

std::uint64_t bitsOf(double value) noexcept
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Root of x in a union-find whose roots are the free slots: a taken slot
// points at the next one. Path halving keeps the chains short.
std::size_t findFree(ScratchVector<std::size_t>& next, std::size_t x) noexcept
{
    while (next[x] != x)
    {
        next[x] = next[next[x]];
        x = next[x];
    }
    return x;
}

} // namespace

void PartialTracking::processFrame(ScratchVector<SinePeak>& peaks, double maxDb,
                                   std::int64_t minTrackLength, double birthLowThreshold,
                                   double birthHighThreshold, double magRange, double freqRange,
                                   double matchProb, FallbackAllocator& allocator)
{
    mMinTrackLength = minTrackLength;
    mBirthLowThreshold = birthLowThreshold;
    mBirthHighThreshold = birthHighThreshold;
    mBirthRange = birthLowThreshold - birthHighThreshold;

    // A NaN never compares equal, so a NaN parameter re-derives every frame.
    if (magRange != mMagRange || freqRange != mFreqRange || matchProb != mMatchProb)
    {
        mMagRange = magRange;
        mFreqRange = freqRange;
        mMatchProb = matchProb;
        const double logRatio = matchLogRatio(matchProb);
        mMagVariance = matchVariance(magRange, logRatio);
        mFreqVariance = matchVariance(freqRange, logRatio);
        mWindow = MatchWindow::derive(mFreqVariance, mMagVariance, matchProb);
    }

    assignGreedy(peaks, maxDb, allocator);
    ++mCurrentFrame;
}

void PartialTracking::assignGreedy(ScratchVector<SinePeak>& peaks, double maxDb,
                                   FallbackAllocator& allocator)
{
    for (SineTrack& track : mTracks)
    {
        track.assigned = false;
    }
    if (mMatcher == Matcher::Fast && mWindow.usable)
    {
        matchFast(peaks);
    }
    else
    {
        matchReference(peaks, allocator);
    }
    births(peaks, maxDb);
    deaths();
}

bool PartialTracking::precedes(const Candidate& a, const Candidate& b) noexcept
{
    if (a.cost != b.cost)
    {
        return a.cost < b.cost;
    }
    return a.track != b.track ? a.track < b.track : a.peak < b.peak;
}

// The straightforward reading of the algorithm: every (active track, peak) pair
// is a candidate, all of them sorted by cost, then one greedy walk.
void PartialTracking::matchReference(ScratchVector<SinePeak>& peaks, FallbackAllocator& allocator)
{
    std::size_t activeTracks = 0;
    for (const SineTrack& track : mTracks)
    {
        activeTracks += track.active ? 1 : 0;
    }
    if (activeTracks == 0 || peaks.empty())
    {
        return;
    }

    ScratchVector<Candidate> candidates{ScratchAllocator<Candidate>(allocator)};
    candidates.reserve(activeTracks * peaks.size());
    for (std::size_t t = 0; t < mTracks.size(); ++t)
    {
        if (!mTracks[t].active)
        {
            continue;
        }
        const SinePeak last = mTracks[t].peaks.back();
        for (std::size_t p = 0; p < peaks.size(); ++p)
        {
            const double dfHz = last.freq - peaks[p].freq;
            const double dmDb = last.logMag - peaks[p].logMag;
            candidates.push_back(
                Candidate{matchCost(dfHz, dmDb, mFreqVariance, mMagVariance), t, p});
        }
    }

    // NaN costs would break the strict weak order the sort relies on. They
    // are never accepted and so block nothing: they go behind the others,
    // unsorted, where the walk may stop.
    const auto sortedEnd = std::partition(candidates.begin(), candidates.end(),
                                          [](const Candidate& c) { return !std::isnan(c.cost); });
    std::sort(candidates.begin(), sortedEnd, precedes);

    for (auto it = candidates.begin(); it != sortedEnd; ++it)
    {
        SineTrack& track = mTracks[it->track];
        SinePeak& peak = peaks[it->peak];
        if (track.assigned || peak.assigned)
        {
            continue;
        }
        // A rejected candidate leaves both free for later candidates.
        if (acceptsMatch(it->cost, mMatchProb))
        {
            accept(track, peak);
        }
    }
}

// Leaves out, before sorting, every pair the acceptance test would reject, and
// nothing else; the walk over what is left is then the reference walk with
// the rejected candidates (which change nothing) removed.
//
// - A non-finite frequency or level makes df or dm infinite or NaN, so the
//   cost is 1 or NaN, which no trackProb in [0, 1] accepts: such peaks and
//   tracks take no part.
// - Every acceptable pair has |df| < freqLimitHz and |dm| < magLimitDb
//   (MatchWindow). The peaks are searched by frequency in
//   [f - reach, f + reach], reach being the limit widened by kMargin. With
//   rounding to nearest no double lies between f - reach and its rounded
//   value, so a peak outside the bounds has |f - peak| >= reach exactly and
//   a computed |df| no smaller; a few ulps of f on top of the reach keep
//   that true without relying on the rounding mode.
void PartialTracking::matchFast(ScratchVector<SinePeak>& peaks)
{
    mPeakOrder.clear();
    for (std::size_t p = 0; p < peaks.size(); ++p)
    {
        if (std::isfinite(peaks[p].freq) && std::isfinite(peaks[p].logMag))
        {
            mPeakOrder.push_back(PeakKey{peaks[p].freq, peaks[p].logMag, p});
        }
    }
    if (mPeakOrder.empty())
    {
        return;
    }
    // Peaks usually arrive in frequency order; then one pass saves the sort.
    const auto byFreq = [](const PeakKey& a, const PeakKey& b) { return a.freq < b.freq; };
    if (!std::is_sorted(mPeakOrder.begin(), mPeakOrder.end(), byFreq))
    {
        std::sort(mPeakOrder.begin(), mPeakOrder.end(), byFreq);
    }

    if (costsAreUniform())
    {
        matchUniform(peaks);
        return;
    }

    const double freqReachHz = mWindow.freqLimitHz * (1.0 + MatchWindow::kMargin);
    const double magReachDb = mWindow.magLimitDb * (1.0 + MatchWindow::kMargin);
    mCandidates.clear();
    // Packed candidates hold 32-bit indices; no real frame comes near that.
    constexpr std::size_t kPackedLimit = std::numeric_limits<std::uint32_t>::max();
    if (mTracks.size() > kPackedLimit || peaks.size() > kPackedLimit)
    {
        matchDense(peaks);
        return;
    }
    constexpr PackedCandidate kNone{std::numeric_limits<std::uint64_t>::max(),
                                    std::numeric_limits<std::uint64_t>::max()};
    mTrackBest.clear();
    mPeakBest.assign(peaks.size(), kNone);
    std::size_t withinReach = 0;
    for (std::size_t t = 0; t < mTracks.size(); ++t)
    {
        if (!mTracks[t].active)
        {
            continue;
        }
        const SinePeak last = mTracks[t].peaks.back();
        if (!std::isfinite(last.freq) || !std::isfinite(last.logMag))
        {
            continue;
        }
        const double reachHz = freqReachHz + std::fabs(last.freq) * 0x1p-50;
        const double lowHz = last.freq - reachHz;
        const double highHz = last.freq + reachHz;
        const std::size_t first = mCandidates.size();
        std::size_t best = first;
        auto it = std::lower_bound(mPeakOrder.begin(), mPeakOrder.end(), lowHz,
                                   [](const PeakKey& key, double hz) { return key.freq < hz; });
        for (; it != mPeakOrder.end() && it->freq <= highHz; ++it)
        {
            // Past the budget the frame is dense: the pairs within reach
            // would cost more to list and sort than the lazy walk takes.
            if (++withinReach > mCandidateBudget)
            {
                mCandidates.clear();
                matchDense(peaks);
                return;
            }
            const double dmDb = last.logMag - it->logMag;
            if (!(std::fabs(dmDb) < magReachDb))
            {
                continue;
            }
            const double dfHz = last.freq - it->freq;
            const double cost = matchCost(dfHz, dmDb, mFreqVariance, mMagVariance);
            if (!acceptsMatch(cost, mMatchProb))
            {
                continue;
            }
            const PackedCandidate candidate{bitsOf(cost), std::uint64_t{t} << 32 | it->peak};
            mCandidates.push_back(candidate);
            if (packedBefore(candidate, mCandidates[best]))
            {
                best = mCandidates.size() - 1;
            }
            if (packedBefore(candidate, mPeakBest[it->peak]))
            {
                mPeakBest[it->peak] = candidate;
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
    for (std::size_t index : mTrackBest)
    {
        const PackedCandidate candidate = mCandidates[index];
        const std::size_t p = candidate.trackAndPeak & 0xffffffffu;
        if (candidate.trackAndPeak == mPeakBest[p].trackAndPeak)
        {
            accept(mTracks[candidate.trackAndPeak >> 32], peaks[p]);
        }
    }
    std::size_t left = 0;
    for (const PackedCandidate& candidate : mCandidates)
    {
        if (!mTracks[candidate.trackAndPeak >> 32].assigned &&
            !peaks[candidate.trackAndPeak & 0xffffffffu].assigned)
        {
            mCandidates[left++] = candidate;
        }
    }
    mCandidates.resize(left);

    std::sort(mCandidates.begin(), mCandidates.end(), packedBefore);
    for (const PackedCandidate& candidate : mCandidates)
    {
        SineTrack& track = mTracks[candidate.trackAndPeak >> 32];
        SinePeak& peak = peaks[candidate.trackAndPeak & 0xffffffffu];
        if (!track.assigned && !peak.assigned)
        {
            accept(track, peak);
        }
    }
}

// The greedy walk of matchFast without its candidate list, for frames where
// that list would be too long (up to tracks x peaks pairs when every peak
// lies within every track's reach).
//
// Why it is the same walk. The walk accepts, in candidate order (cost,
// track, peak), every acceptable candidate whose track and peak are both
// still free; a candidate it skips changes nothing, and a track or peak once
// taken stays taken. So the next pair it accepts is always the least
// acceptable candidate whose track and peak are both free, and repeating
// "accept the least such candidate" gives exactly its pairs.
//
// The queue holds one entry per free track t that still has a candidate:
// t's least free acceptable candidate in (cost, peak) order at the time the
// entry was made. Peaks are only ever taken, so t's least free candidate now
// is that entry or comes after it. Let e be the least entry, by (cost,
// track); one entry per track makes that a total order. Every other track's
// least free candidate comes no earlier than its entry, hence after e. If
// e's peak is still free, e is its track's least free candidate and so the
// least candidate with both ends free: accept it. If not, its track's least
// free candidate now comes after e; find it and queue it again, or drop the
// track when it has none left (later takes can only shrink its set). Every
// pop accepts or discards one candidate, so the walk ends.
//
// Finding a track's least free candidate (findHead) works on classes of
// equal peaks (same frequency and level, so same cost against any track).
// Within a class the peaks lie in ascending index order, and a union-find
// over positions, in which every taken position points at the next one,
// yields its first free peak in amortised near-constant time. The classes
// sit in a 2-d tree over frequency and level, each node with the bounds of
// its subtree and a count of its classes with a free peak left. The search
// descends nearer subtree first and passes over a subtree once a lower
// bound on the cost within its bounds is rejected or exceeds the best
// found; the least (cost, peak) seen is the answer.
//
// Memory is linear in the frame: the peak order, the classes, the tree, the
// union-find and one queue entry per track. Building the tree takes
// O(classes log classes). A search usually visits O(log classes) nodes
// whatever the layout: peaks crowded in frequency but out of level reach,
// or sharing one frequency at many levels, are passed over by whole
// subtrees, where a walk along frequency alone would visit each of them for
// each track.
void PartialTracking::matchDense(ScratchVector<SinePeak>& peaks)
{
    std::sort(mPeakOrder.begin(), mPeakOrder.end(),
              [](const PeakKey& a, const PeakKey& b)
              {
                  if (a.freq != b.freq)
                  {
                      return a.freq < b.freq;
                  }
                  return a.logMag != b.logMag ? a.logMag < b.logMag : a.peak < b.peak;
              });
    mPeakClasses.clear();
    for (std::size_t i = 0; i < mPeakOrder.size(); ++i)
    {
        const double freq = mPeakOrder[i].freq;
        const double logMag = mPeakOrder[i].logMag;
        if (mPeakClasses.empty() || mPeakClasses.back().freq != freq ||
            mPeakClasses.back().logMag != logMag)
        {
            mPeakClasses.push_back(PeakClass{freq, logMag, i, i});
        }
        mPeakClasses.back().end = i + 1;
    }
    mNextFreePosition.resize(mPeakOrder.size() + 1);
    for (std::size_t i = 0; i < mNextFreePosition.size(); ++i)
    {
        mNextFreePosition[i] = i;
    }
    mClassTree.resize(mPeakClasses.size());
    for (std::size_t c = 0; c < mPeakClasses.size(); ++c)
    {
        mClassTree[c].peakClass = c;
    }
    buildClassTree(0, mClassTree.size());
    mClassSlot.resize(mPeakClasses.size());
    for (std::size_t slot = 0; slot < mClassTree.size(); ++slot)
    {
        mClassSlot[mClassTree[slot].peakClass] = slot;
    }

    // Least entry on top: the queue's "less" is "comes later".
    const auto later = [](const Head& a, const Head& b)
    { return a.cost != b.cost ? a.cost > b.cost : a.track > b.track; };
    mHeads.clear();
    for (std::size_t t = 0; t < mTracks.size(); ++t)
    {
        Head head;
        if (findHead(t, head))
        {
            mHeads.push_back(head);
        }
    }
    std::make_heap(mHeads.begin(), mHeads.end(), later);

    while (!mHeads.empty())
    {
        std::pop_heap(mHeads.begin(), mHeads.end(), later);
        Head& head = mHeads.back();
        SinePeak& peak = peaks[head.peak];
        if (!peak.assigned)
        {
            accept(mTracks[head.track], peak);
            mNextFreePosition[head.position] = head.position + 1;
            const PeakClass& peakClass = mPeakClasses[head.peakClass];
            if (findFree(mNextFreePosition, peakClass.begin) >= peakClass.end)
            {
                retireClass(head.peakClass);
            }
            mHeads.pop_back();
        }
        else if (findHead(head.track, head))
        {
            std::push_heap(mHeads.begin(), mHeads.end(), later);
        }
        else
        {
            mHeads.pop_back();
        }
    }
}

// Lays out the classes in slots [lo, hi) as a subtree: the median along the
// wider axis at the middle slot, the halves on either side. Width is
// measured against each axis' variance, as the cost measures distance, so
// that a cut separates classes by cost.
void PartialTracking::buildClassTree(std::size_t lo, std::size_t hi)
{
    if (lo >= hi)
    {
        return;
    }
    ClassNode bounds{std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(),
                     0,
                     hi - lo,
                     true};
    for (std::size_t slot = lo; slot < hi; ++slot)
    {
        const PeakClass& peakClass = mPeakClasses[mClassTree[slot].peakClass];
        bounds.freqLow = std::min(bounds.freqLow, peakClass.freq);
        bounds.freqHigh = std::max(bounds.freqHigh, peakClass.freq);
        bounds.magLow = std::min(bounds.magLow, peakClass.logMag);
        bounds.magHigh = std::max(bounds.magHigh, peakClass.logMag);
    }
    const double freqWidth = bounds.freqHigh - bounds.freqLow;
    const double magWidth = bounds.magHigh - bounds.magLow;
    const bool byFreq = freqWidth * freqWidth / mFreqVariance >= magWidth * magWidth / mMagVariance;
    const std::size_t mid = lo + (hi - lo) / 2;
    const auto first = mClassTree.begin();
    std::nth_element(first + static_cast<std::ptrdiff_t>(lo),
                     first + static_cast<std::ptrdiff_t>(mid),
                     first + static_cast<std::ptrdiff_t>(hi),
                     [&](const ClassNode& a, const ClassNode& b)
                     {
                         const PeakClass& pa = mPeakClasses[a.peakClass];
                         const PeakClass& pb = mPeakClasses[b.peakClass];
                         return byFreq ? pa.freq < pb.freq : pa.logMag < pb.logMag;
                     });
    bounds.peakClass = mClassTree[mid].peakClass;
    mClassTree[mid] = bounds;
    buildClassTree(lo, mid);
    buildClassTree(mid + 1, hi);
}

// The track's least free acceptable candidate in (cost, peak) order, if it
// has one; see matchDense.
bool PartialTracking::findHead(std::size_t track, Head& head)
{
    const SineTrack& t = mTracks[track];
    if (!t.active || t.assigned || mClassTree.empty())
    {
        return false;
    }
    const SinePeak last = t.peaks.back();
    if (!std::isfinite(last.freq) || !std::isfinite(last.logMag))
    {
        return false;
    }
    bool found = false;
    const ClassNode& root = mClassTree[mClassTree.size() / 2];
    if (root.live > 0 && !passOver(costFloor(root, last), head, found))
    {
        searchClassTree(0, mClassTree.size(), track, last, head, found);
    }
    return found;
}

void PartialTracking::searchClassTree(std::size_t lo, std::size_t hi, std::size_t track,
                                      const SinePeak& last, Head& head, bool& found)
{
    const std::size_t mid = lo + (hi - lo) / 2;
    const ClassNode& node = mClassTree[mid];
    if (node.classLive)
    {
        const std::size_t c = node.peakClass;
        const PeakClass& peakClass = mPeakClasses[c];
        const double cost = matchCost(last.freq - peakClass.freq, last.logMag - peakClass.logMag,
                                      mFreqVariance, mMagVariance);
        if (acceptsMatch(cost, mMatchProb) && !(found && cost > head.cost))
        {
            const std::size_t position = findFree(mNextFreePosition, peakClass.begin);
            // A live class always has a free peak.
            const std::size_t peak = mPeakOrder[position].peak;
            if (!(found && cost == head.cost && peak > head.peak))
            {
                head = Head{cost, track, peak, position, c};
                found = true;
            }
        }
    }
    // The half with the lower bound first, so that the best found early
    // lets the other be passed over.
    struct Half
    {
        std::size_t lo;
        std::size_t hi;
        double floor;
    };
    Half halves[2] = {{lo, mid, 0.0}, {mid + 1, hi, 0.0}};
    for (Half& half : halves)
    {
        if (half.lo < half.hi)
        {
            half.floor = costFloor(mClassTree[half.lo + (half.hi - half.lo) / 2], last);
        }
    }
    if (halves[1].floor < halves[0].floor)
    {
        std::swap(halves[0], halves[1]);
    }
    for (const Half& half : halves)
    {
        if (half.lo >= half.hi || mClassTree[half.lo + (half.hi - half.lo) / 2].live == 0 ||
            passOver(half.floor, head, found))
        {
            continue;
        }
        searchClassTree(half.lo, half.hi, track, last, head, found);
    }
}

// A lower bound on the computed cost of the track against any class within
// the node's bounds. For a class at least d away in frequency and e away in
// level, the computed exponent -(df * df) / freqVariance - (dm * dm) /
// magVariance is no greater than -(d * d) / freqVariance - (e * e) /
// magVariance, since every one of those steps rounds monotonically. exp is
// within an ulp or so of the true value, and so of any other computed exp
// of a larger argument; widened by 2^-48 (16 ulps), one minus it is no
// greater than the class's computed cost. NaN (a zero variance) bounds
// nothing.
double PartialTracking::costFloor(const ClassNode& node, const SinePeak& last) const noexcept
{
    const double dfHz = last.freq < node.freqLow    ? node.freqLow - last.freq
                        : last.freq > node.freqHigh ? last.freq - node.freqHigh
                                                    : 0.0;
    const double dmDb = last.logMag < node.magLow    ? node.magLow - last.logMag
                        : last.logMag > node.magHigh ? last.logMag - node.magHigh
                                                     : 0.0;
    return 1.0 - std::exp(-(dfHz * dfHz) / mFreqVariance - (dmDb * dmDb) / mMagVariance) *
                     (1.0 + 0x1p-48);
}

// Whether nothing under a bound can be the answer: the acceptance test
// rejects it (and so every greater cost), or it is above the best found.
// Only a bound strictly above the best is passed over, so ties are still
// searched for their lower peak index.
bool PartialTracking::passOver(double floor, const Head& head, bool found) const noexcept
{
    if (std::isnan(floor))
    {
        return false;
    }
    return !acceptsMatch(floor, mMatchProb) || (found && floor > head.cost);
}

// The class has no free peak left: it leaves its own node and every count
// on the way down to it.
void PartialTracking::retireClass(std::size_t peakClass)
{
    const std::size_t slot = mClassSlot[peakClass];
    std::size_t lo = 0;
    std::size_t hi = mClassTree.size();
    for (;;)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        --mClassTree[mid].live;
        if (slot == mid)
        {
            mClassTree[mid].classLive = false;
            return;
        }
        if (slot < mid)
        {
            hi = mid;
        }
        else
        {
            lo = mid + 1;
        }
    }
}

// With both variances infinite (trackProb 1), a pair of finite values costs
// exactly 0 when df * df and dm * dm are finite (each quotient is a zero,
// exp(-0) is 1) and NaN otherwise, so every acceptable pair ties. When no
// level is beyond 2^500, every dm * dm is finite and only df decides.
bool PartialTracking::costsAreUniform() const noexcept
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (mFreqVariance != kInf || mMagVariance != kInf)
    {
        return false;
    }
    constexpr double kLevelBound = 0x1p500;
    for (const PeakKey& key : mPeakOrder)
    {
        if (!(std::fabs(key.logMag) <= kLevelBound))
        {
            return false;
        }
    }
    for (const SineTrack& track : mTracks)
    {
        if (track.active && !(std::fabs(track.peaks.back().logMag) <= kLevelBound))
        {
            return false;
        }
    }
    return true;
}

// The walk when every acceptable pair costs the same: candidates come in
// track order, so each track in turn takes the least-numbered free peak it
// may take. Those peaks are a run of the frequency order: df = f - peakFreq
// falls as peakFreq rises, and df * df overflows only at both ends. A
// segment tree over that order gives the least free peak index of the run
// in log time and forgets a peak once taken.
void PartialTracking::matchUniform(ScratchVector<SinePeak>& peaks)
{
    constexpr std::size_t kTaken = std::numeric_limits<std::size_t>::max();
    const std::size_t count = mPeakOrder.size();
    mLeastFreePeak.assign(2 * count, kTaken);
    mPeakPosition.resize(peaks.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        mLeastFreePeak[count + i] = mPeakOrder[i].peak;
        mPeakPosition[mPeakOrder[i].peak] = i;
    }
    for (std::size_t node = count - 1; node > 0; --node)
    {
        mLeastFreePeak[node] = std::min(mLeastFreePeak[2 * node], mLeastFreePeak[2 * node + 1]);
    }

    for (std::size_t t = 0; t < mTracks.size(); ++t)
    {
        SineTrack& track = mTracks[t];
        if (!track.active)
        {
            continue;
        }
        const SinePeak last = track.peaks.back();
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
            std::partition_point(mPeakOrder.begin(), mPeakOrder.end(), tooFarBelow) -
            mPeakOrder.begin());
        std::size_t high = static_cast<std::size_t>(
            std::partition_point(mPeakOrder.begin(), mPeakOrder.end(), notTooFarAbove) -
            mPeakOrder.begin());
        std::size_t least = kTaken;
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
        accept(track, peaks[least]);
        std::size_t node = count + mPeakPosition[least];
        mLeastFreePeak[node] = kTaken;
        for (node /= 2; node > 0; node /= 2)
        {
            mLeastFreePeak[node] = std::min(mLeastFreePeak[2 * node], mLeastFreePeak[2 * node + 1]);
        }
    }
}

void PartialTracking::accept(SineTrack& track, SinePeak& peak)
{
    track.peaks.pushBack(peak, historyKeep());
    track.assigned = true;
    peak.assigned = true;
}

double PartialTracking::birthThresholdDb(double freqHz, double maxDb, double birthLowThreshold,
                                         double birthRange) noexcept
{
    return std::pow(0.0075, freqHz / 20000.0) * birthRange +
           ((birthLowThreshold + maxDb) - birthRange);
}

// Births run after matching, so a newborn track cannot take a second peak
// in its first frame. A birth leaves the peak's own assigned flag alone.
void PartialTracking::births(const ScratchVector<SinePeak>& peaks, double maxDb)
{
    for (const SinePeak& peak : peaks)
    {
        if (peak.assigned)
        {
            continue;
        }
        const double thresholdDb =
            birthThresholdDb(peak.freq, maxDb, mBirthLowThreshold, mBirthRange);
        // Strict, so a NaN level or threshold never starts a track.
        if (!(peak.logMag > thresholdDb))
        {
            continue;
        }
        SineTrack& track = mTracks.emplace_back(*mAllocator);
        if (!mSpareHistories.empty())
        {
            track.peaks = std::move(mSpareHistories.back());
            mSpareHistories.pop_back();
        }
        track.peaks.pushBack(peak, historyKeep());
        track.startFrame = mCurrentFrame;
        track.endFrame = -1;
        track.active = true;
        track.assigned = true;
        track.trackId = mNextTrackId++;
    }
}

void PartialTracking::deaths()
{
    for (SineTrack& track : mTracks)
    {
        if (track.active && !track.assigned)
        {
            track.active = false;
            track.endFrame = mCurrentFrame;
        }
    }
}

ScratchVector<VoicePeak> PartialTracking::getActiveVoices(FallbackAllocator& allocator)
{
    ScratchVector<VoicePeak> report{ScratchAllocator<VoicePeak>(allocator)};
    collectActiveVoices(report);
    return report;
}

void PartialTracking::collectActiveVoices(ScratchVector<VoicePeak>& report) const
{
    collectReport(report, true);
}

void PartialTracking::collectActiveLevels(ScratchVector<VoicePeak>& report) const
{
    collectReport(report, false);
}

void PartialTracking::collectReport(ScratchVector<VoicePeak>& report, bool linearMagnitudes) const
{
    report.clear();
    const std::int64_t frame = mCurrentFrame - mMinTrackLength;
    if (frame < 0 || mTracks.empty())
    {
        return;
    }
    report.reserve(mTracks.size());
    for (const SineTrack& track : mTracks)
    {
        if (frame < track.startFrame)
        {
            continue; // too young
        }
        if (track.endFrame >= 0 &&
            (track.endFrame <= frame || track.endFrame - track.startFrame < mMinTrackLength))
        {
            continue; // its life is over at that frame, or it was too short
        }
        std::int64_t index = frame - track.startFrame;
        // Only a minTrackLength < 1, which the caller must not pass, reads
        // past the newest peak; report nothing for it.
        if (index >= track.peaks.size())
        {
            continue;
        }
        // Only a minTrackLength raised beyond the retained window reads a
        // trimmed entry; the oldest one held stands in for it until the
        // reads are inside the window again.
        index = std::max(index, track.peaks.firstRetained());
        const SinePeak peak = track.peaks[index];
        report.push_back(VoicePeak{peak.freq,
                                   linearMagnitudes ? magnitudeOfLevel(peak.logMag) : peak.logMag,
                                   track.trackId, 1});
    }
}

void PartialTracking::prune()
{
    const std::int64_t reportFrame = mCurrentFrame - mMinTrackLength;
    // Stable compaction by swapping, so that the removed tracks end up
    // intact behind the kept ones and their storage can be reused.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mTracks.size(); ++i)
    {
        const SineTrack& track = mTracks[i];
        if (track.endFrame >= 0 && reportFrame >= track.endFrame)
        {
            continue;
        }
        if (kept != i)
        {
            std::swap(mTracks[kept], mTracks[i]);
        }
        ++kept;
    }
    for (std::size_t i = kept; i < mTracks.size(); ++i)
    {
        TrackHistory& history = mTracks[i].peaks;
        if (mSpareHistories.size() < kMaxSpareHistories && history.capacity() > 0 &&
            history.capacity() <= kMaxSpareCapacity)
        {
            history.clear();
            mSpareHistories.push_back(std::move(history));
        }
    }
    mTracks.erase(mTracks.begin() + static_cast<std::ptrdiff_t>(kept), mTracks.end());
}

std::int64_t PartialTracking::historyKeep() const noexcept
{
    return std::max(mRetainedHistoryFrames, mMinTrackLength);
}

} // namespace tarno::algorithm
