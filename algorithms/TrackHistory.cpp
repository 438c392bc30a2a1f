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

void TrackHistory::pushBack(const SinePeak& peak, std::int64_t keep)
{
    const Entry entry{peak.freq, peak.logMag};
    const std::size_t keepEntries = keep < 1 ? std::size_t{1} : static_cast<std::size_t>(keep);
    const std::size_t count = static_cast<std::size_t>(mCount);

    if (count == mRing.size())
    {
        if (count >= keepEntries)
        {
            // Full and at least keep entries long: the oldest entry goes.
            mRing[mHead] = entry;
            mHead = position(1);
            ++mDropped;
            return;
        }
        // Geometric growth, but never past what has to be kept.
        const std::size_t doubled = count > mRing.max_size() / 2 ? mRing.max_size() : 2 * count;
        grow(std::max(count + 1, std::min(std::max(doubled, kInitialCapacity), keepEntries)));
    }
    mRing[position(count)] = entry;
    ++mCount;
}

void TrackHistory::grow(std::size_t newCapacity)
{
    ScratchVector<Entry> larger(newCapacity, Entry{}, mRing.get_allocator());
    const std::size_t count = static_cast<std::size_t>(mCount);
    for (std::size_t i = 0; i < count; ++i)
    {
        larger[i] = mRing[position(i)];
    }
    mRing.swap(larger);
    mHead = 0;
}

} // namespace tarno::algorithm
