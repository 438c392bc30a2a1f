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
      mTrackOrder(ScratchAllocator<std::size_t>(allocator)),
      mTrackClasses(ScratchAllocator<TrackClass>(allocator)),
      mPoints(ScratchAllocator<Point>(allocator)), mPeakTree(allocator), mTrackTree(allocator),
      mChain(ScratchAllocator<Link>(allocator)), mAccepted(ScratchAllocator<Accepted>(allocator))
{
}

void DenseMatcher::match(const MatchProblem& problem, const FrameOrder& order,
                         ScratchVector<MatchPair>& accepted)
{
    const double rejectBelow = problem.window.rejectBelow;
    buildPeakClasses(order);
    mPoints.clear();
    for (const PeakClass& peakClass : mPeakClasses)
    {
        const PeakKey& key = mPeakOrder[peakClass.begin];
        mPoints.push_back(Point{key.freq, key.logMag});
    }
    mPeakTree.build(mPoints, problem, rejectBelow);
    buildTrackClasses(problem);
    // The tracks' tree only once a peak asks for its best track: in a frame
    // where no track finds a peak it is never needed.
    mTrackTreeBuilt = false;

    const auto peakIndexOf = [this](std::size_t peakClass)
    { return mPeakOrder[findFree(mNextFreePosition, mPeakClasses[peakClass].begin)].peak; };
    const auto trackIndexOf = [this](std::size_t trackClass)
    { return mTrackOrder[mTrackClasses[trackClass].next]; };

    // The chain of the header: each element's best is the one above it.
    mAccepted.clear();
    mChain.clear();
    for (std::size_t k = 0; k < mTrackClasses.size(); ++k)
    {
        while (mTrackClasses[k].next < mTrackClasses[k].end)
        {
            mChain.push_back(Link{true, k});
            while (!mChain.empty())
            {
                const Link top = mChain.back();
                Best best{};
                bool found = false;
                if (top.track)
                {
                    const SinePeak& last =
                        problem.trackEnds[mTrackOrder[mTrackClasses[top.item].begin]];
                    found = mPeakTree.search(Point{last.freq, last.logMag}, peakIndexOf, best);
                }
                else
                {
                    if (!mTrackTreeBuilt)
                    {
                        buildTrackTree(problem, rejectBelow);
                    }
                    const PeakKey& key = mPeakOrder[mPeakClasses[top.item].begin];
                    found = mTrackTree.search(Point{key.freq, key.logMag}, trackIndexOf, best);
                }
                if (!found)
                {
                    // Only a track can find nothing (a peak in the chain is
                    // some free track's candidate), and then it never will:
                    // peaks are only ever taken.
                    mChain.pop_back();
                    if (top.track)
                    {
                        TrackClass& trackClass = mTrackClasses[top.item];
                        trackClass.next = trackClass.end;
                        if (mTrackTreeBuilt)
                        {
                            mTrackTree.retire(top.item);
                        }
                    }
                    continue;
                }
                const std::size_t size = mChain.size();
                if (size >= 2 && mChain[size - 2].item == best.item)
                {
                    const Link below = mChain[size - 2];
                    take(top.track ? top.item : below.item, top.track ? below.item : top.item,
                         best.cost);
                    mChain.resize(size - 2);
                }
                else
                {
                    mChain.push_back(Link{!top.track, best.item});
                }
            }
        }
    }

    // In the walk's order; the tracks differ, so (cost, track) decides.
    std::sort(mAccepted.begin(), mAccepted.end(),
              [](const Accepted& a, const Accepted& b)
              { return a.cost != b.cost ? a.cost < b.cost : a.track < b.track; });
    for (const Accepted& pair : mAccepted)
    {
        accepted.push_back(MatchPair{pair.track, pair.peak});
    }
}

// The finite peaks by (frequency, level, index), grouped into classes of
// equal ones, and the union-find over their positions.
void DenseMatcher::buildPeakClasses(const FrameOrder& order)
{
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
        if (i == 0 || mPeakOrder[i - 1].freq != mPeakOrder[i].freq ||
            mPeakOrder[i - 1].logMag != mPeakOrder[i].logMag)
        {
            mPeakClasses.push_back(PeakClass{i, i});
        }
        mPeakClasses.back().end = i + 1;
    }
    mNextFreePosition.resize(mPeakOrder.size() + 1);
    for (std::size_t i = 0; i < mNextFreePosition.size(); ++i)
    {
        mNextFreePosition[i] = i;
    }
}

// The tracks with finite ends by (frequency, level, index), grouped into
// classes of equal ends.
void DenseMatcher::buildTrackClasses(const MatchProblem& problem)
{
    const SinePeak* ends = problem.trackEnds;
    mTrackOrder.clear();
    for (std::size_t t = 0; t < problem.trackCount; ++t)
    {
        if (std::isfinite(ends[t].freq) && std::isfinite(ends[t].logMag))
        {
            mTrackOrder.push_back(t);
        }
    }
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
        if (i == 0 || ends[mTrackOrder[i - 1]].freq != last.freq ||
            ends[mTrackOrder[i - 1]].logMag != last.logMag)
        {
            mTrackClasses.push_back(TrackClass{i, i, i});
        }
        mTrackClasses.back().end = i + 1;
    }
}

// Accepts the pair of the track class's lowest free track and the peak
// class's lowest free peak; a class left with nothing free retires.
void DenseMatcher::take(std::size_t trackClass, std::size_t peakClass, double cost)
{
    TrackClass& tracks = mTrackClasses[trackClass];
    const PeakClass& peaks = mPeakClasses[peakClass];
    const std::size_t position = findFree(mNextFreePosition, peaks.begin);
    mAccepted.push_back(Accepted{cost, mTrackOrder[tracks.next], mPeakOrder[position].peak});
    mNextFreePosition[position] = position + 1;
    if (findFree(mNextFreePosition, peaks.begin) >= peaks.end)
    {
        mPeakTree.retire(peakClass);
    }
    if (++tracks.next == tracks.end && mTrackTreeBuilt)
    {
        mTrackTree.retire(trackClass);
    }
}

// The tree over the track classes still in play.
void DenseMatcher::buildTrackTree(const MatchProblem& problem, double rejectBelow)
{
    mPoints.clear();
    for (const TrackClass& trackClass : mTrackClasses)
    {
        const SinePeak& last = problem.trackEnds[mTrackOrder[trackClass.begin]];
        mPoints.push_back(Point{last.freq, last.logMag});
    }
    mTrackTree.build(mPoints, problem, rejectBelow);
    for (std::size_t k = 0; k < mTrackClasses.size(); ++k)
    {
        if (mTrackClasses[k].next == mTrackClasses[k].end)
        {
            mTrackTree.retire(k);
        }
    }
    mTrackTreeBuilt = true;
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

// --- the tree ------------------------------------------------------------------

DenseMatcher::PointTree::PointTree(FallbackAllocator& allocator)
    : mPoints(ScratchAllocator<Point>(allocator)), mNodes(ScratchAllocator<Node>(allocator)),
      mSlotOf(ScratchAllocator<std::size_t>(allocator))
{
}

void DenseMatcher::PointTree::build(const ScratchVector<Point>& points, const MatchProblem& problem,
                                    double rejectBelow)
{
    mFreqVariance = problem.freqVariance;
    mMagVariance = problem.magVariance;
    mMatchProb = problem.matchProb;
    mRejectBelow = rejectBelow;
    mPoints.assign(points.begin(), points.end());
    mNodes.resize(mPoints.size());
    for (std::size_t item = 0; item < mNodes.size(); ++item)
    {
        mNodes[item].item = item;
    }
    buildRange(0, mNodes.size());
    mSlotOf.resize(mNodes.size());
    for (std::size_t slot = 0; slot < mNodes.size(); ++slot)
    {
        mSlotOf[mNodes[slot].item] = slot;
    }
}

// Lays out the classes in slots [lo, hi) as a subtree: the median along the
// wider axis at the middle slot, the halves on either side. Width is
// measured against each axis' variance, as the cost measures distance, so
// that a cut separates classes by cost.
void DenseMatcher::PointTree::buildRange(std::size_t lo, std::size_t hi)
{
    if (lo >= hi)
    {
        return;
    }
    constexpr double kInf = std::numeric_limits<double>::infinity();
    Node bounds{kInf, -kInf, kInf, -kInf, 0, hi - lo, true};
    for (std::size_t slot = lo; slot < hi; ++slot)
    {
        const Point& point = mPoints[mNodes[slot].item];
        bounds.freqLow = std::min(bounds.freqLow, point.freq);
        bounds.freqHigh = std::max(bounds.freqHigh, point.freq);
        bounds.magLow = std::min(bounds.magLow, point.logMag);
        bounds.magHigh = std::max(bounds.magHigh, point.logMag);
    }
    const double freqWidth = bounds.freqHigh - bounds.freqLow;
    const double magWidth = bounds.magHigh - bounds.magLow;
    const bool byFreq = freqWidth * freqWidth / mFreqVariance >= magWidth * magWidth / mMagVariance;
    const std::size_t mid = lo + (hi - lo) / 2;
    const auto first = mNodes.begin();
    std::nth_element(first + static_cast<std::ptrdiff_t>(lo),
                     first + static_cast<std::ptrdiff_t>(mid),
                     first + static_cast<std::ptrdiff_t>(hi),
                     [&](const Node& a, const Node& b)
                     {
                         const Point& pa = mPoints[a.item];
                         const Point& pb = mPoints[b.item];
                         return byFreq ? pa.freq < pb.freq : pa.logMag < pb.logMag;
                     });
    bounds.item = mNodes[mid].item;
    mNodes[mid] = bounds;
    buildRange(lo, mid);
    buildRange(mid + 1, hi);
}

// The class leaves its own node and every count on the way down to it.
void DenseMatcher::PointTree::retire(std::size_t item)
{
    const std::size_t slot = mSlotOf[item];
    std::size_t lo = 0;
    std::size_t hi = mNodes.size();
    for (;;)
    {
        const std::size_t mid = lo + (hi - lo) / 2;
        --mNodes[mid].live;
        if (slot == mid)
        {
            mNodes[mid].itemLive = false;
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

// An upper bound on the computed exponent of the query against any class
// within the node's bounds. For a class at least d away in frequency and e
// away in level, the computed exponent -(df * df) / freqVariance -
// (dm * dm) / magVariance is no greater than -(d * d) / freqVariance -
// (e * e) / magVariance, since every one of those steps rounds
// monotonically. NaN (a zero variance) bounds nothing.
inline double DenseMatcher::PointTree::exponentCeiling(const Node& node, Point query) const noexcept
{
    const double dfHz = query.freq < node.freqLow    ? node.freqLow - query.freq
                        : query.freq > node.freqHigh ? query.freq - node.freqHigh
                                                     : 0.0;
    const double dmDb = query.logMag < node.magLow    ? node.magLow - query.logMag
                        : query.logMag > node.magHigh ? query.logMag - node.magHigh
                                                      : 0.0;
    return matchExponent(dfHz, dmDb, mFreqVariance, mMagVariance);
}

// Whether nothing at or under an exponent bound can be the answer: its cost
// is rejected (matchRejectBelow), or strictly above the best found.
inline bool DenseMatcher::PointTree::passOver(double exponent, const Best& best,
                                              bool found) const noexcept
{
    return exponent < mRejectBelow || (found && exponent < best.worseBelow);
}

template <typename IndexOf>
bool DenseMatcher::PointTree::search(Point query, IndexOf indexOf, Best& best) const
{
    if (mNodes.empty())
    {
        return false;
    }
    bool found = false;
    const Node& root = mNodes[mNodes.size() / 2];
    if (root.live > 0 && !passOver(exponentCeiling(root, query), best, found))
    {
        searchRange(0, mNodes.size(), query, indexOf, best, found);
    }
    return found;
}

template <typename IndexOf>
void DenseMatcher::PointTree::searchRange(std::size_t lo, std::size_t hi, Point query,
                                          IndexOf& indexOf, Best& best, bool& found) const
{
    const std::size_t mid = lo + (hi - lo) / 2;
    const Node& node = mNodes[mid];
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
        if (half.lo < half.hi && mNodes[half.lo + (half.hi - half.lo) / 2].live > 0)
        {
            half.ceiling = exponentCeiling(mNodes[half.lo + (half.hi - half.lo) / 2], query);
        }
    }
    if (halves[1].ceiling > halves[0].ceiling)
    {
        std::swap(halves[0], halves[1]);
    }
    const auto searchHalf = [&](const Half& half)
    {
        if (half.lo < half.hi && mNodes[half.lo + (half.hi - half.lo) / 2].live > 0 &&
            !passOver(half.ceiling, best, found))
        {
            searchRange(half.lo, half.hi, query, indexOf, best, found);
        }
    };
    if (!node.itemLive)
    {
        searchHalf(halves[0]);
        searchHalf(halves[1]);
        return;
    }
    // The cost's own exponent, as matchCost computes it: the query and the
    // class subtracted either way round give the same squares, so a track
    // against a peak and that peak against the track cost the same to the
    // last bit. exp runs only for a class that may still win, and the
    // nearer half goes first when it may hold a better one.
    const Point& point = mPoints[node.item];
    const double exponent = matchExponent(query.freq - point.freq, query.logMag - point.logMag,
                                          mFreqVariance, mMagVariance);
    const bool halfFirst = halves[0].ceiling > exponent;
    if (halfFirst)
    {
        searchHalf(halves[0]);
    }
    if (!passOver(exponent, best, found))
    {
        const double cost = 1.0 - std::exp(exponent);
        if (acceptsMatch(cost, mMatchProb) && !(found && cost > best.cost))
        {
            const std::size_t index = indexOf(node.item);
            if (!(found && cost == best.cost && index > best.index))
            {
                best = Best{cost, worseBelow(cost), node.item, index};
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

} // namespace tarno::algorithm
