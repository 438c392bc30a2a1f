#pragma once

// The greedy walk without a candidate list, for frames where that list would
// be too long (up to tracks x peaks pairs when every peak lies within every
// track's reach). Memory is linear in the frame.
//
// Why it gives the walk's pairs. Candidates are ordered by (cost, track,
// peak), a strict total order. Call a free acceptable pair dominant when no
// other free acceptable pair sharing its track or its peak comes before it.
// The walk accepts a dominant pair whatever else happens: the pairs before
// it touch neither its track nor its peak, so they cannot take either, and
// a rejected candidate changes nothing. Taking it leaves the walk over the
// rest unchanged for every other pair. So accepting dominant pairs, in any
// order, until no free acceptable pair is left, gives exactly the walk's
// pairs; sorted by (cost, track) they are in the walk's order.
//
// Dominant pairs are found by a chain: start at a free track, step to its
// best free peak (the least candidate among its own), from there to that
// peak's best free track, and so on. Every step goes to a strictly earlier
// candidate, so the chain never returns to an element except the one
// before it, and then the last two point at each other: their pair is
// dominant. Accept it, drop both, and go on from the element below, whose
// best changed. Each element joins the chain once, so a frame takes a
// number of searches linear in its tracks and peaks, whatever the layout:
// the crowd where every track wants the same few peaks costs no more than
// any other.
//
// Equal peaks (same frequency and level: the same cost against any track)
// form one class; within it the lowest free peak index is the one any track
// takes first, found by a union-find over positions in which every taken
// position points at the next one. Equal tracks form one class likewise,
// served in index order. Each side's classes sit in a 2-d tree over
// frequency and level (PointTree), each node with the bounds of its
// subtree and a count of its classes still in play, and a search passes
// over a subtree once an upper bound on the cost's exponent within its
// bounds puts every cost there among the rejected or strictly above the
// best found; exp runs only for a class that may win. A search usually
// visits O(log classes) nodes: peaks crowded in frequency but out of level
// reach, or sharing one frequency at many levels, are passed over by whole
// subtrees.

#include "algorithms/MatchTypes.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cstddef>

namespace tarno::algorithm
{

class DenseMatcher
{
  public:
    explicit DenseMatcher(FallbackAllocator& allocator);

    // requires: order.byFreq built for problem by TrackMatching::chooseMatcher.
    // effects: appends the accepted pairs to accepted, in acceptance order.
    void match(const MatchProblem& problem, const FrameOrder& order,
               ScratchVector<MatchPair>& accepted);

  private:
    struct Point
    {
        double freq;
        double logMag;
    };

    // The best free class found by a search, and the index (peak or track)
    // it stands for.
    struct Best
    {
        double cost;
        double worseBelow; // exponents below it cost strictly more (worseBelow())
        std::size_t item;
        std::size_t index;
    };

    // A 2-d tree over the classes of one side. It is implicit in its slots:
    // the node over slots [lo, hi) sits at slot lo + (hi - lo) / 2 and holds
    // that slot's class, the bounds of frequency and level over [lo, hi),
    // and how many classes there are still in play.
    class PointTree
    {
      public:
        explicit PointTree(FallbackAllocator& allocator);

        // effects: lays out the classes at points, cutting along the axis
        // that is wider measured against its variance.
        void build(const ScratchVector<Point>& points, const MatchProblem& problem,
                   double rejectBelow);
        // effects: the class takes no further part.
        void retire(std::size_t item);
        // effects: best holds the least (cost, indexOf(class)) among the
        // classes in play with an acceptable cost against query; false when
        // there is none.
        template <typename IndexOf> bool search(Point query, IndexOf indexOf, Best& best) const;

      private:
        struct Node
        {
            double freqLow;
            double freqHigh;
            double magLow;
            double magHigh;
            std::size_t item;
            std::size_t live;
            bool itemLive;
        };

        void buildRange(std::size_t lo, std::size_t hi);
        double exponentCeiling(const Node& node, Point query) const noexcept;
        bool passOver(double exponent, const Best& best, bool found) const noexcept;
        template <typename IndexOf>
        void searchRange(std::size_t lo, std::size_t hi, Point query, IndexOf& indexOf, Best& best,
                         bool& found) const;

        ScratchVector<Point> mPoints;
        ScratchVector<Node> mNodes;
        ScratchVector<std::size_t> mSlotOf; // per class: its slot in mNodes
        double mFreqVariance = 1.0;
        double mMagVariance = 1.0;
        double mMatchProb = 0.0;
        double mRejectBelow = 0.0;
    };

    // Peaks of equal frequency and level (compared with ==, under which
    // every cost is the same): positions [begin, end) of the peak order,
    // whose peak indices ascend.
    struct PeakClass
    {
        std::size_t begin;
        std::size_t end;
    };

    // Tracks whose last peaks are equal: positions [begin, end) of the track
    // order, whose track indices ascend; next is the lowest one still free.
    struct TrackClass
    {
        std::size_t begin;
        std::size_t end;
        std::size_t next;
    };

    // An element of the chain: a track class or a peak class.
    struct Link
    {
        bool track;
        std::size_t item;
    };

    struct Accepted
    {
        double cost;
        std::size_t track;
        std::size_t peak;
    };

    static double worseBelow(double cost) noexcept;
    void buildPeakClasses(const FrameOrder& order);
    void buildTrackClasses(const MatchProblem& problem);
    void take(std::size_t trackClass, std::size_t peakClass, double cost);
    void buildTrackTree(const MatchProblem& problem, double rejectBelow);

    ScratchVector<PeakKey> mPeakOrder;
    ScratchVector<PeakClass> mPeakClasses;
    ScratchVector<std::size_t> mNextFreePosition; // union-find over the peak order
    ScratchVector<std::size_t> mTrackOrder;       // finite tracks by (freq, level, index)
    ScratchVector<TrackClass> mTrackClasses;
    ScratchVector<Point> mPoints;
    PointTree mPeakTree;
    PointTree mTrackTree;
    bool mTrackTreeBuilt = false;
    ScratchVector<Link> mChain;
    ScratchVector<Accepted> mAccepted;
};

} // namespace tarno::algorithm
