#pragma once

// The greedy walk without a candidate list, for frames where that list would
// be too long (up to tracks x peaks pairs when every peak lies within every
// track's reach). Memory is linear in the frame.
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
// Tracks with equal last peaks form one class with one queue entry, for the
// lowest free track of the class: its candidates are theirs, and the walk
// serves it before them. Once it takes a peak the class's next track gets
// the class's least free candidate. So N equal tracks cost N searches, not
// one search per track for every peak that one of them takes.
//
// Finding a track's least free candidate (findHead) works on classes of
// equal peaks (same frequency and level, so same cost against any track).
// Within a class the peaks lie in ascending index order, and a union-find
// over positions, in which every taken position points at the next one,
// yields its first free peak in amortised near-constant time. The classes
// sit in a 2-d tree over frequency and level, each node with the bounds of
// its subtree and a count of its classes with a free peak left. The search
// descends nearer subtree first and passes over a subtree once an upper
// bound on the cost's exponent within its bounds puts every cost there
// among the rejected or strictly above the best found; the least (cost,
// peak) seen is the answer. Bounds and classes are compared on the
// exponent, so exp runs only for a class that may win.
//
// Memory is linear in the frame: the peak order, the classes, the tree, the
// union-find and one queue entry per track. Building the tree takes
// O(classes log classes). A search usually visits O(log classes) nodes
// whatever the layout: peaks crowded in frequency but out of level reach,
// or sharing one frequency at many levels, are passed over by whole
// subtrees, where a walk along frequency alone would visit each of them for
// each track.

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
    // Peaks of equal frequency and level (compared with ==, under which
    // every cost is the same): positions [begin, end) of the peak order,
    // whose peak indices ascend.
    struct PeakClass
    {
        double freq;
        double logMag;
        std::size_t begin;
        std::size_t end;
    };

    // A node of the 2-d tree over the peak classes. The tree is implicit in
    // the slots of mClassTree: the node over slots [lo, hi) sits at slot
    // lo + (hi - lo) / 2 and holds that slot's class, the bounds of
    // frequency and level over [lo, hi), and how many classes there still
    // have a free peak.
    struct ClassNode
    {
        double freqLow;
        double freqHigh;
        double magLow;
        double magHigh;
        std::size_t peakClass;
        std::size_t live;
        bool classLive;
    };

    // A track's best free acceptable candidate, as the walk last saw it.
    struct Head
    {
        double cost;
        double worseBelow; // exponents below it cost strictly more (worseBelow())
        std::size_t track;
        std::size_t peak;
        std::size_t position; // of the peak in the peak order
        std::size_t peakClass;
        std::size_t trackClass;
    };

    // The walk's queue: per track class with a candidate, its head's cost
    // and track (the order) and the class (where the head is kept).
    struct QueueEntry
    {
        double cost;
        std::size_t track;
        std::size_t trackClass;

        // The queue's "less" is "comes later", so that the least entry is
        // on top; (cost, track) is a total order, one entry per track.
        static bool later(const QueueEntry& a, const QueueEntry& b) noexcept
        {
            return a.cost != b.cost ? a.cost > b.cost : a.track > b.track;
        }
    };

    // Tracks whose last peaks are equal (same frequency and level): they
    // have the same candidates, and among them the walk always serves the
    // lowest free track first. Positions [begin, end) of the track order,
    // whose track indices ascend; next is the lowest one still free.
    struct TrackClass
    {
        std::size_t begin;
        std::size_t end;
        std::size_t next;
    };

    void buildClassTree(std::size_t lo, std::size_t hi);
    bool findHead(std::size_t track, Head& head);
    void searchClassTree(std::size_t lo, std::size_t hi, std::size_t track, const SinePeak& last,
                         Head& head, bool& found);
    double exponentCeiling(const ClassNode& node, const SinePeak& last) const noexcept;
    static double worseBelow(double cost) noexcept;
    bool passOver(double exponent, const Head& head, bool found) const noexcept;
    void retireClass(std::size_t peakClass);
    void siftDownFront() noexcept;

    // The problem of the frame being matched.
    const MatchProblem* mProblem = nullptr;
    double mRejectBelow = 0.0; // matchRejectBelow of its matchProb

    ScratchVector<PeakKey> mPeakOrder;
    ScratchVector<PeakClass> mPeakClasses;
    ScratchVector<std::size_t> mNextFreePosition; // union-find over the peak order
    ScratchVector<ClassNode> mClassTree;
    ScratchVector<std::size_t> mClassSlot; // per class: its slot in mClassTree
    ScratchVector<Head> mHeads;            // per track class
    ScratchVector<QueueEntry> mQueue;
    ScratchVector<std::size_t> mTrackOrder; // finite tracks by (freq, level, index)
    ScratchVector<TrackClass> mTrackClasses;
    ScratchVector<unsigned char> mPeakTaken;
};

} // namespace tarno::algorithm
