#include "algorithms/HistoryPool.hpp"

#include <algorithm>
#include <utility>

namespace tarno::algorithm
{

namespace
{

// A shelf keeps, beyond the most rings in use at once lately, an eighth
// more and these: the rings of one capacity in use fluctuate, and the next
// crest may stand a little above the last ones.
constexpr std::size_t kSlack = 16;
// Most memory of spare rings made in one frame.
constexpr std::size_t kMostSpareBytes = std::size_t{256} << 10;
// Free rings a shelf's list has room for when it is first used.
constexpr std::size_t kInitialFree = 64;

} // namespace

HistoryPool::HistoryPool(FallbackAllocator& allocator) : mAllocator(&allocator)
{
    for (Shelf& shelf : mShelves)
    {
        shelf.free = ScratchVector<HistoryRing>(ScratchAllocator<HistoryRing>(allocator));
    }
}

HistoryPool::Shelf* HistoryPool::shelfOf(std::size_t capacity) noexcept
{
    for (Shelf& shelf : usedShelves())
    {
        if (shelf.capacity == capacity)
        {
            return &shelf;
        }
    }
    Shelf* unused = nullptr;
    if (mUsedShelves < kShelves)
    {
        unused = &mShelves[mUsedShelves++];
    }
    else
    {
        // Every shelf holds another capacity: reuse one with no ring in use.
        for (Shelf& shelf : mShelves)
        {
            if (shelf.inUse == 0)
            {
                shelf.free.clear();
                shelf.busiest = 0;
                shelf.busiestBefore = 0;
                shelf.owed = 0;
                unused = &shelf;
                break;
            }
        }
    }
    if (unused != nullptr)
    {
        unused->capacity = capacity;
        try
        {
            unused->free.reserve(kInitialFree);
        }
        catch (...)
        {
            // Without its list the shelf keeps no rings; it still counts them.
        }
    }
    return unused;
}

void HistoryPool::countTaken(Shelf& shelf) noexcept
{
    ++shelf.inUse;
    shelf.busiest = std::max(shelf.busiest, shelf.inUse);
}

std::size_t HistoryPool::kept(const Shelf& shelf) noexcept
{
    const std::size_t busiest = std::max(shelf.busiest, shelf.busiestBefore);
    return busiest + busiest / 8 + kSlack;
}

HistoryRing HistoryPool::take(std::size_t capacity, std::size_t largest)
{
    Shelf* best = nullptr;
    for (Shelf& shelf : usedShelves())
    {
        if (shelf.capacity == capacity && !shelf.free.empty())
        {
            best = &shelf;
            break;
        }
        if (shelf.capacity > capacity && shelf.capacity <= largest && !shelf.free.empty() &&
            (best == nullptr || shelf.capacity < best->capacity))
        {
            best = &shelf;
        }
    }
    if (best != nullptr)
    {
        HistoryRing ring = std::move(best->free.back());
        best->free.pop_back();
        countTaken(*best);
        return ring;
    }
    HistoryRing ring(capacity, HistoryEntry{}, ScratchAllocator<HistoryEntry>(*mAllocator));
    Shelf* shelf = shelfOf(capacity);
    if (shelf == nullptr)
    {
        return ring;
    }
    countTaken(*shelf);
    // The load has outgrown the pool: a few rings more, and an eighth more
    // than are in use now, so that its next fluctuations find them here.
    // They are made within this frame's budget of kMostSpareBytes, so that
    // the frame is not a slow one; the rest over the next frames (tick).
    shelf->owed = std::max(shelf->owed, kSlack / 2 + shelf->inUse / 8);
    makeSpares(*shelf);
    return ring;
}

void HistoryPool::makeSpares(Shelf& shelf) noexcept
{
    const std::size_t ringBytes = shelf.capacity * sizeof(HistoryEntry);
    try
    {
        // One ring at least per frame, however large.
        while (shelf.owed > 0 && shelf.inUse + shelf.free.size() < kept(shelf) &&
               (mSpareBytes == 0 || mSpareBytes + ringBytes <= kMostSpareBytes))
        {
            shelf.free.emplace_back(shelf.capacity, HistoryEntry{},
                                    ScratchAllocator<HistoryEntry>(*mAllocator));
            --shelf.owed;
            mSpareBytes += ringBytes;
        }
    }
    catch (...)
    {
        // The spares are a convenience: none are owed any more.
        shelf.owed = 0;
    }
    if (shelf.inUse + shelf.free.size() >= kept(shelf))
    {
        shelf.owed = 0;
    }
}

void HistoryPool::give(HistoryRing&& ring) noexcept
{
    if (ring.empty())
    {
        return;
    }
    Shelf* shelf = shelfOf(ring.size());
    if (shelf == nullptr)
    {
        HistoryRing released(std::move(ring));
        return;
    }
    if (shelf->inUse > 0)
    {
        --shelf->inUse;
    }
    if (shelf->inUse + shelf->free.size() >= kept(*shelf))
    {
        HistoryRing released(std::move(ring));
        return;
    }
    try
    {
        shelf->free.push_back(std::move(ring));
    }
    catch (...)
    {
        // No room to keep it: the ring is released instead.
    }
}

void HistoryPool::tick() noexcept
{
    mSpareBytes = 0;
    const bool epochEnds = ++mEpochFrame >= kEpochFrames;
    if (epochEnds)
    {
        mEpochFrame = 0;
    }
    for (Shelf& shelf : usedShelves())
    {
        if (epochEnds)
        {
            shelf.busiestBefore = shelf.busiest;
            shelf.busiest = shelf.inUse;
        }
        if (!shelf.free.empty() && shelf.inUse + shelf.free.size() > kept(shelf))
        {
            shelf.free.pop_back();
        }
        else if (shelf.owed > 0)
        {
            makeSpares(shelf);
        }
    }
}

std::size_t HistoryPool::freeRings() const noexcept
{
    std::size_t count = 0;
    for (const Shelf& shelf : mShelves)
    {
        count += shelf.free.size();
    }
    return count;
}

} // namespace tarno::algorithm
