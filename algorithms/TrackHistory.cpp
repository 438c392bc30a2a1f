#include "algorithms/TrackHistory.hpp"

#include <algorithm>
#include <utility>

namespace tarno::algorithm
{

namespace
{

// Small enough that a short-lived track costs one modest request, large
// enough that the first doublings are not one request per frame.
constexpr std::size_t kInitialCapacity = 16;

} // namespace

TrackHistory::TrackHistory(FallbackAllocator& allocator) : mRing(ScratchAllocator<Entry>(allocator))
{
}

void TrackHistory::pushBackAtGrowthPoint(std::int64_t keep, HistoryPool* pool)
{
    const Entry entry = mNewest;
    const std::size_t keepEntries = keep < 1 ? std::size_t{1} : static_cast<std::size_t>(keep);
    const std::size_t count = static_cast<std::size_t>(mCount);
    const std::size_t capacity = mRing.size();

    // Grows when full, or with a stagger already at a point of the second
    // half of the ring; never past what has to be kept (a ring at its
    // window, the steady case, asks no more).
    if (capacity < keepEntries && count >= mGrowAt)
    {
        const std::size_t factor = capacity < kFourfoldCapacity ? 2 : 4;
        const std::size_t doubled =
            capacity > mRing.max_size() / factor ? mRing.max_size() : factor * capacity;
        grow(std::max(count + 1, std::min(std::max(doubled, kInitialCapacity), keepEntries)),
             keepEntries, pool);
    }
    else if (count == capacity)
    {
        // Full and at least keep entries long: the oldest entry goes.
        mRing[mHead] = entry;
        mHead = position(1);
        ++mDropped;
        return;
    }
    mRing[position(count)] = entry;
    ++mCount;
}

void TrackHistory::grow(std::size_t newCapacity, std::size_t largest, HistoryPool* pool)
{
    HistoryRing larger = pool != nullptr ? pool->take(newCapacity, largest)
                                         : HistoryRing(newCapacity, Entry{}, mRing.get_allocator());
    const std::size_t count = static_cast<std::size_t>(mCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        larger[i] = mRing[position(i)];
    }
    mRing.swap(larger);
    mHead = 0;
    mGrowAt = growthPoint();
    if (pool != nullptr)
    {
        pool->give(std::move(larger));
    }
}

} // namespace tarno::algorithm
