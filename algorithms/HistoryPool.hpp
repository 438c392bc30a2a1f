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
// The pool does not hoard: it keeps of each capacity at most as many free
// rings as are in use, plus a few, and releases the rest, so a burst of
// tracks leaves no lasting memory behind.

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

    // Rings held free, over all capacities (for tests and figures).
    std::size_t freeRings() const noexcept;

  private:
    struct Shelf
    {
        std::size_t capacity = 0; // 0: unused shelf
        std::size_t inUse = 0;
        ScratchVector<HistoryRing> free;
    };

    // Capacities seen at once: the steps from 16 up to the window (16 to
    // 256 doubling, then fourfold) and the window itself, with room for
    // several window changes; a shelf with no ring in use is reused.
    static constexpr std::size_t kShelves = 40;

    Shelf* shelfOf(std::size_t capacity) noexcept;

    FallbackAllocator* mAllocator;
    std::array<Shelf, kShelves> mShelves;
};

} // namespace tarno::algorithm
