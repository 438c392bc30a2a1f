#pragma once

// The storage of track histories, recycled from track to track so that a
// steady stream makes no heap requests.
//
// A history's ring grows by doubling up to the window it must keep; each
// growth hands the smaller ring back here, and a dead track hands back its
// last one. Rings are kept by capacity. In steady state as many rings of
// each capacity come back per frame as are taken, so after a warm-up the
// pool serves every request from what it holds and the heap is asked only
// when the load grows. When no ring of the asked capacity is free, a free
// larger one (up to a bound the caller gives) serves instead.
//
// The pool does not hoard, but it remembers: of each capacity it keeps as
// many rings in all (in use and free) as were in use at once at the busiest
// moment of the last one or two epochs of kEpochFrames frames, plus an
// eighth and a few, and releases the rest. A load that rises and falls
// (tracks born in waves, a stream played back and forth) therefore finds at
// every crest the rings it let go at the trough before, while a burst of
// tracks leaves no memory behind once two epochs have passed without one.

#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <array>
#include <cstddef>

namespace tarno::algorithm
{

// One entry of a history: the assigned flag of a peak means nothing there.
struct HistoryEntry
{
    double freq = 0.0;
    double logMag = 0.0;
};

using HistoryRing = ScratchVector<HistoryEntry>;

class HistoryPool
{
  public:
    explicit HistoryPool(FallbackAllocator& allocator = TarnoDefaultAllocator());

    // A ring of capacity at least `capacity` and at most max(capacity,
    // largest), empty of meaning (its entries are stale).
    // throws: the allocator's out_of_memory when a new ring is needed.
    HistoryRing take(std::size_t capacity, std::size_t largest);

    // Hands a ring back; it may be kept or released.
    void give(HistoryRing&& ring) noexcept;

    // Counts one frame; called once per frame by the owner. At the end of
    // an epoch the busiest moment seen is carried over and a new epoch
    // starts. Each call releases at most one ring of a shelf beyond what is
    // kept, so that shrinking after a burst costs no single frame much, and
    // makes spare rings still owed to a shelf that ran out, within a budget
    // per frame, so that growing does not either.
    void tick() noexcept;

    // Rings held free, over all capacities (for tests and figures).
    std::size_t freeRings() const noexcept;

    // Frames of one epoch: the load's busiest moment is remembered for one
    // to two of them.
    static constexpr std::size_t kEpochFrames = 4096;

  private:
    struct Shelf
    {
        std::size_t capacity = 0; // 0: unused shelf
        std::size_t inUse = 0;
        // Most rings in use at once in this epoch and in the one before.
        std::size_t busiest = 0;
        std::size_t busiestBefore = 0;
        // Spare rings still to be made for a load that outgrew the shelf.
        std::size_t owed = 0;
        ScratchVector<HistoryRing> free;
    };

    // Capacities seen at once: the steps from 16 up to the window (16 to
    // 256 doubling, then fourfold) and the window itself, with room for
    // several window changes; a shelf with no ring in use is reused.
    static constexpr std::size_t kShelves = 40;

    Shelf* shelfOf(std::size_t capacity) noexcept;
    static void countTaken(Shelf& shelf) noexcept;
    // Makes owed spares of the shelf within what is left of this frame's
    // budget.
    void makeSpares(Shelf& shelf) noexcept;
    // Rings of the shelf's capacity kept in all, in use and free.
    static std::size_t kept(const Shelf& shelf) noexcept;

    // The shelves given a capacity so far: always the first mUsedShelves,
    // since a shelf is first used in order and keeps a capacity from then
    // on; the per-frame walks look at no others.
    struct ShelfRange
    {
        Shelf* first;
        Shelf* last;
        Shelf* begin() const noexcept { return first; }
        Shelf* end() const noexcept { return last; }
    };
    ShelfRange usedShelves() noexcept { return {mShelves.data(), mShelves.data() + mUsedShelves}; }

    FallbackAllocator* mAllocator;
    std::array<Shelf, kShelves> mShelves;
    std::size_t mUsedShelves = 0;
    std::size_t mEpochFrame = 0;
    // Bytes of spare rings made in this frame.
    std::size_t mSpareBytes = 0;
};

} // namespace tarno::algorithm
