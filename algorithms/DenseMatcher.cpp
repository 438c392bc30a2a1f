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
      mHeads(ScratchAllocator<Head>(allocator)),
      mTrackOrder(ScratchAllocator<std::size_t>(allocator)),
      mTrackClasses(ScratchAllocator<TrackClass>(allocator)),
      mPeakTaken(ScratchAllocator<unsigned char>(allocator))
{
}

void DenseMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                         ScratchVector<MatchPair>& accepted)
{
    mProblem = &problem;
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

    // Least entry on top: the queue's "less" is "comes later".
    const auto later = [](const Head& a, const Head& b)
    { return a.cost != b.cost ? a.cost > b.cost : a.track > b.track; };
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

    mHeads.clear();
    for (std::size_t k = 0; k < mTrackClasses.size(); ++k)
    {
        Head head{};
        head.trackClass = k;
        if (findHead(mTrackOrder[mTrackClasses[k].begin], head))
        {
            mHeads.push_back(head);
        }
    }
    std::make_heap(mHeads.begin(), mHeads.end(), later);

    while (!mHeads.empty())
    {
        std::pop_heap(mHeads.begin(), mHeads.end(), later);
        Head& head = mHeads.back();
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
            const std::size_t k = head.trackClass;
            TrackClass& trackClass = mTrackClasses[k];
            if (++trackClass.next < trackClass.end && findHead(mTrackOrder[trackClass.next], head))
            {
                std::push_heap(mHeads.begin(), mHeads.end(), later);
            }
            else
            {
                mHeads.pop_back();
            }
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
    if (root.live > 0 && !passOver(costFloor(root, last), head, found))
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
    if (node.classLive)
    {
        const std::size_t c = node.peakClass;
        const PeakClass& peakClass = mPeakClasses[c];
        const double cost = matchCost(last.freq - peakClass.freq, last.logMag - peakClass.logMag,
                                      mProblem->freqVariance, mProblem->magVariance);
        if (acceptsMatch(cost, mProblem->matchProb) && !(found && cost > head.cost))
        {
            const std::size_t position = findFree(mNextFreePosition, peakClass.begin);
            // A live class always has a free peak.
            const std::size_t peak = mPeakOrder[position].peak;
            if (!(found && cost == head.cost && peak > head.peak))
            {
                head = Head{cost, track, peak, position, c, head.trackClass};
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
double DenseMatcher::costFloor(const ClassNode& node, const SinePeak& last) const noexcept
{
    const double dfHz = last.freq < node.freqLow    ? node.freqLow - last.freq
                        : last.freq > node.freqHigh ? last.freq - node.freqHigh
                                                    : 0.0;
    const double dmDb = last.logMag < node.magLow    ? node.magLow - last.logMag
                        : last.logMag > node.magHigh ? last.logMag - node.magHigh
                                                     : 0.0;
    return 1.0 - std::exp(-(dfHz * dfHz) / mProblem->freqVariance -
                          (dmDb * dmDb) / mProblem->magVariance) *
                     (1.0 + 0x1p-48);
}

// Whether nothing under a bound can be the answer: the acceptance test
// rejects it (and so every greater cost), or it is above the best found.
// Only a bound strictly above the best is passed over, so ties are still
// searched for their lower peak index.
bool DenseMatcher::passOver(double floor, const Head& head, bool found) const noexcept
{
    if (std::isnan(floor))
    {
        return false;
    }
    return !acceptsMatch(floor, mProblem->matchProb) || (found && floor > head.cost);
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
