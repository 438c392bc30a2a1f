#include "algorithms/DenseMatcher.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarno::algorithm
{

namespace
{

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

DenseMatcher::DenseMatcher(FallbackAllocator& allocator)
    : mPeakOrder(ScratchAllocator<PeakKey>(allocator)),
      mPeakClasses(ScratchAllocator<PeakClass>(allocator)),
      mNextFreePosition(ScratchAllocator<std::size_t>(allocator)),
      mClassTree(ScratchAllocator<ClassNode>(allocator)),
      mClassSlot(ScratchAllocator<std::size_t>(allocator)),
      mHeads(ScratchAllocator<Head>(allocator)), mQueue(ScratchAllocator<QueueEntry>(allocator)),
      mTrackOrder(ScratchAllocator<std::size_t>(allocator)),
      mTrackClasses(ScratchAllocator<TrackClass>(allocator)),
      mPeakTaken(ScratchAllocator<unsigned char>(allocator))
{
}

void DenseMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                         ScratchVector<MatchPair>& accepted)
{
    mProblem = &problem;
    mRejectBelow = matchRejectBelow(problem.matchProb);
    mPeakOrder.assign(order.byFreq.begin(), order.byFreq.end());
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

    mPeakTaken.assign(problem.peakCount, 0);
    mTrackOrder.clear();
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        const SinePeak& last = problem.trackEnds[t];
        if (std::isfinite(last.freq) && std::isfinite(last.logMag))
        {
            mTrackOrder.push_back(t);
        }
    }
    const SinePeak* ends = problem.trackEnds;
    std::sort(mTrackOrder.begin(), mTrackOrder.end(),
              [ends](std::size_t a, std::size_t b)
              {
                  if (ends[a].freq != ends[b].freq)
                  {
                      return ends[a].freq < ends[b].freq;
                  }
                  return ends[a].logMag != ends[b].logMag ? ends[a].logMag < ends[b].logMag : a < b;
              });
    mTrackClasses.clear();
    for (std::size_t i = 0; i < mTrackOrder.size(); ++i)
    {
        const SinePeak& last = ends[mTrackOrder[i]];
        if (mTrackClasses.empty() || ends[mTrackOrder[i - 1]].freq != last.freq ||
            ends[mTrackOrder[i - 1]].logMag != last.logMag)
        {
            mTrackClasses.push_back(TrackClass{i, i, i});
        }
        mTrackClasses.back().end = i + 1;
    }

    mHeads.resize(mTrackClasses.size());
    mQueue.clear();
    for (std::size_t k = 0; k < mTrackClasses.size(); ++k)
    {
        Head& head = mHeads[k];
        head.trackClass = k;
        if (findHead(mTrackOrder[mTrackClasses[k].begin], head))
        {
            mQueue.push_back(QueueEntry{head.cost, head.track, k});
        }
    }
    std::make_heap(mQueue.begin(), mQueue.end(), QueueEntry::later);

    // The least entry is replaced in place: its track's (or class's) next
    // candidate, or the last entry when it has none, sifted down.
    while (!mQueue.empty())
    {
        const std::size_t k = mQueue.front().trackClass;
        Head& head = mHeads[k];
        bool again = false;
        if (mPeakTaken[head.peak] == 0)
        {
            mPeakTaken[head.peak] = 1;
            accepted.push_back(MatchPair{head.track, head.peak});
            mNextFreePosition[head.position] = head.position + 1;
            const PeakClass& peakClass = mPeakClasses[head.peakClass];
            if (findFree(mNextFreePosition, peakClass.begin) >= peakClass.end)
            {
                retireClass(head.peakClass);
            }
            TrackClass& trackClass = mTrackClasses[k];
            again =
                ++trackClass.next < trackClass.end && findHead(mTrackOrder[trackClass.next], head);
        }
        else
        {
            again = findHead(head.track, head);
        }
        if (again)
        {
            mQueue.front() = QueueEntry{head.cost, head.track, k};
        }
        else
        {
            mQueue.front() = mQueue.back();
            mQueue.pop_back();
        }
        siftDownFront();
    }
}

// Restores the queue's order after its front entry changed.
void DenseMatcher::siftDownFront() noexcept
{
    const std::size_t count = mQueue.size();
    if (count < 2)
    {
        return;
    }
    const QueueEntry entry = mQueue.front();
    std::size_t at = 0;
    for (;;)
    {
        std::size_t child = 2 * at + 1;
        if (child >= count)
        {
            break;
        }
        if (child + 1 < count && QueueEntry::later(mQueue[child], mQueue[child + 1]))
        {
            ++child;
        }
        if (!QueueEntry::later(entry, mQueue[child]))
        {
            break;
        }
        mQueue[at] = mQueue[child];
        at = child;
    }
    mQueue[at] = entry;
}

// Lays out the classes in slots [lo, hi) as a subtree: the median along the
// wider axis at the middle slot, the halves on either side. Width is
// measured against each axis' variance, as the cost measures distance, so

// Lays out the classes in slots [lo, hi) as a subtree: the median along the
// wider axis at the middle slot, the halves on either side. Width is
// measured against each axis' variance, as the cost measures distance, so
// that a cut separates classes by cost.
void DenseMatcher::buildClassTree(std::size_t lo, std::size_t hi)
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
    const bool byFreq = freqWidth * freqWidth / mProblem->freqVariance >=
                        magWidth * magWidth / mProblem->magVariance;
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
// has one; see the header.
bool DenseMatcher::findHead(std::size_t track, Head& head)
{
    if (mClassTree.empty())
    {
        return false;
    }
    const SinePeak last = mProblem->trackEnds[track];
    if (!std::isfinite(last.freq) || !std::isfinite(last.logMag))
    {
        return false;
    }
    bool found = false;
    const ClassNode& root = mClassTree[mClassTree.size() / 2];
    if (root.live > 0 && !passOver(exponentCeiling(root, last), head, found))
    {
        searchClassTree(0, mClassTree.size(), track, last, head, found);
    }
    return found;
}

void DenseMatcher::searchClassTree(std::size_t lo, std::size_t hi, std::size_t track,
                                   const SinePeak& last, Head& head, bool& found)
{
    const std::size_t mid = lo + (hi - lo) / 2;
    const ClassNode& node = mClassTree[mid];
    // The half with the higher ceiling first, so that the best found early
    // lets the other be passed over.
    struct Half
    {
        std::size_t lo;
        std::size_t hi;
        double ceiling;
    };
    Half halves[2] = {{lo, mid, -HUGE_VAL}, {mid + 1, hi, -HUGE_VAL}};
    for (Half& half : halves)
    {
        if (half.lo < half.hi && mClassTree[half.lo + (half.hi - half.lo) / 2].live > 0)
        {
            half.ceiling = exponentCeiling(mClassTree[half.lo + (half.hi - half.lo) / 2], last);
        }
    }
    if (halves[1].ceiling > halves[0].ceiling)
    {
        std::swap(halves[0], halves[1]);
    }
    const auto searchHalf = [&](const Half& half)
    {
        if (half.lo < half.hi && mClassTree[half.lo + (half.hi - half.lo) / 2].live > 0 &&
            !passOver(half.ceiling, head, found))
        {
            searchClassTree(half.lo, half.hi, track, last, head, found);
        }
    };
    if (!node.classLive)
    {
        searchHalf(halves[0]);
        searchHalf(halves[1]);
        return;
    }
    const std::size_t c = node.peakClass;
    const PeakClass& peakClass = mPeakClasses[c];
    // The cost's own exponent (cost = 1 - exp(exponent), as matchCost
    // computes it): exp runs only for a class that may still win, and the
    // nearer half goes first when it may hold a better one.
    const double exponent =
        matchExponent(last.freq - peakClass.freq, last.logMag - peakClass.logMag,
                      mProblem->freqVariance, mProblem->magVariance);
    const bool halfFirst = halves[0].ceiling > exponent;
    if (halfFirst)
    {
        searchHalf(halves[0]);
    }
    if (!passOver(exponent, head, found))
    {
        const double cost = 1.0 - std::exp(exponent);
        if (acceptsMatch(cost, mProblem->matchProb) && !(found && cost > head.cost))
        {
            const std::size_t position = findFree(mNextFreePosition, peakClass.begin);
            // A live class always has a free peak.
            const std::size_t peak = mPeakOrder[position].peak;
            if (!(found && cost == head.cost && peak > head.peak))
            {
                head = Head{cost, worseBelow(cost), track, peak, position, c, head.trackClass};
                found = true;
            }
        }
    }
    if (!halfFirst)
    {
        searchHalf(halves[0]);
    }
    searchHalf(halves[1]);
}

// An upper bound on the computed exponent of the track against any class
// within the node's bounds. For a class at least d away in frequency and e
// away in level, the computed exponent -(df * df) / freqVariance -
// (dm * dm) / magVariance is no greater than -(d * d) / freqVariance -
// (e * e) / magVariance, since every one of those steps rounds
// monotonically. NaN (a zero variance) bounds nothing.
double DenseMatcher::exponentCeiling(const ClassNode& node, const SinePeak& last) const noexcept
{
    const double dfHz = last.freq < node.freqLow    ? node.freqLow - last.freq
                        : last.freq > node.freqHigh ? last.freq - node.freqHigh
                                                    : 0.0;
    const double dmDb = last.logMag < node.magLow    ? node.magLow - last.logMag
                        : last.logMag > node.magHigh ? last.logMag - node.magHigh
                                                     : 0.0;
    return matchExponent(dfHz, dmDb, mProblem->freqVariance, mProblem->magVariance);
}

// An exponent below which every computed cost is strictly above the given
// accepted cost c, so that neither it nor a tie can win against c. With
// g = 1 - c (within 2^-54 of the true difference) and t = g - 2^-50: the
// computed log of t is within an ulp of the true one, so after stepping
// 2^-50 of its size further down every x below it has exp(x) < t; the
// computed exp of x is within an ulp (2^-52 relative) of its true value, so
// under g - 2^-51; and one minus it is above c + 2^-52 before its own
// rounding of at most 2^-54, hence strictly above c. Where t is not
// positive (c within 2^-50 of 1) nothing is decided: -inf.
double DenseMatcher::worseBelow(double cost) noexcept
{
    const double t = (1.0 - cost) - 0x1p-50;
    if (!(t > 0.0))
    {
        return -HUGE_VAL;
    }
    const double logT = std::log(t);
    return logT + logT * 0x1p-50;
}

// Whether nothing at or under an exponent bound can be the answer: its cost
// is rejected (matchRejectBelow), or strictly above the best found.
bool DenseMatcher::passOver(double exponent, const Head& head, bool found) const noexcept
{
    return exponent < mRejectBelow || (found && exponent < head.worseBelow);
}

// The class has no free peak left: it leaves its own node and every count
// on the way down to it.
void DenseMatcher::retireClass(std::size_t peakClass)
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
} // namespace tarno::algorithm
