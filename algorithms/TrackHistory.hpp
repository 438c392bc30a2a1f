#pragma once

// The peaks of one track in frame order, of which only a recent window is
// kept in memory.
//
// The tracker keeps a track's history so that a later, larger
// minTrackLength can read further back. Kept literally, a steady partial
// (mains hum in an installation that runs for days) grows its history by one
// peak per frame until the host runs out of memory. This history is a ring:
// it grows geometrically up to the number of entries the caller asks it to
// keep, then overwrites its oldest entry with each new one. An append is
// therefore constant time (amortised over the growth steps), memory stays at
// the largest window ever asked for, and every read within that window is
// exactly what the untrimmed list would give.
//
// Entries are indexed as in the untrimmed list: entry k is the k-th peak ever
// appended. Entries below firstRetained() are gone. Only frequency and level
// are stored (two doubles instead of a whole SinePeak): the assigned flag
// describes a peak's role in its own frame and means nothing in a history,
// so entries read back carry assigned = false.
//
// With a pool (HistoryPool), growth takes the larger ring from the pool and
// hands the smaller one back, and release() hands back the last one. A
// stagger spreads the growth of histories that started together: from 16
// entries on, each grows at a point of its own in the second half of its
// ring (doubling, and fourfold from 256 entries on), so that tracks born in
// one frame do not all copy their rings in one later frame.

#include "algorithms/HistoryPool.hpp"
#include "algorithms/SinePeak.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tarno::algorithm
{

class TrackHistory
{
  public:
    explicit TrackHistory(FallbackAllocator& allocator = TarnoDefaultAllocator());

    TrackHistory(const TrackHistory&) = default;
    TrackHistory& operator=(const TrackHistory&) = default;
    // A moved-from history is empty (and holds no storage).
    TrackHistory(TrackHistory&& other) noexcept
        : mRing(std::move(other.mRing)), mHead(std::exchange(other.mHead, 0)),
          mCount(std::exchange(other.mCount, 0)), mDropped(std::exchange(other.mDropped, 0)),
          mGrowAt(std::exchange(other.mGrowAt, 0)), mStagger(other.mStagger), mNewest(other.mNewest)
    {
        other.mRing.clear();
    }
    TrackHistory& operator=(TrackHistory&& other) noexcept
    {
        mRing = std::move(other.mRing);
        other.mRing.clear();
        mHead = std::exchange(other.mHead, 0);
        mCount = std::exchange(other.mCount, 0);
        mDropped = std::exchange(other.mDropped, 0);
        mGrowAt = std::exchange(other.mGrowAt, 0);
        mStagger = other.mStagger;
        mNewest = other.mNewest;
        return *this;
    }
    ~TrackHistory() = default;

    // Number of peaks ever appended: the length of the untrimmed list.
    std::int64_t size() const noexcept { return mDropped + mCount; }
    bool empty() const noexcept { return mCount == 0; }

    // Index of the oldest entry still held; 0 until the first trim.
    std::int64_t firstRetained() const noexcept { return mDropped; }
    std::int64_t retainedSize() const noexcept { return mCount; }
    // Entries the ring can hold before it trims or grows (memory in use).
    std::size_t capacity() const noexcept { return mRing.size(); }

    // requires: firstRetained() <= index < size().
    SinePeak operator[](std::int64_t index) const noexcept
    {
        const Entry& e = index == size() - 1
                             ? mNewest
                             : mRing[position(static_cast<std::size_t>(index - mDropped))];
        return SinePeak{e.freq, e.logMag, false};
    }

    // requires: !empty().
    SinePeak back() const noexcept { return SinePeak{mNewest.freq, mNewest.logMag, false}; }

    // Appends peak as entry size().
    // requires: keep >= 1.
    // effects: afterwards the newest min(size(), keep) entries are retained
    // (more may be); an older entry is dropped only when keep entries
    // remain after it. The ring never grows beyond keep entries.
    // throws: the allocator's out_of_memory when the ring has to grow.
    void pushBack(const SinePeak& peak, std::int64_t keep) { pushBack(peak, keep, nullptr); }

    // The same, with the rings taken from and handed back to pool.
    void pushBack(const SinePeak& peak, std::int64_t keep, HistoryPool* pool)
    {
        mNewest = Entry{peak.freq, peak.logMag};
        // Short of the growth point the ring neither grows nor trims,
        // whatever keep is: the entry just goes in.
        if (static_cast<std::size_t>(mCount) < mGrowAt)
        {
            mRing[position(static_cast<std::size_t>(mCount))] = mNewest;
            ++mCount;
            return;
        }
        pushBackAtGrowthPoint(keep, pool);
    }

    // Where in the second half of its ring this history grows: any value;
    // 0 (the default) grows only when the ring is full.
    void setStagger(std::uint32_t stagger) noexcept
    {
        mStagger = stagger;
        mGrowAt = growthPoint();
    }

    // Empties the history and hands its storage to pool.
    void release(HistoryPool& pool) noexcept
    {
        clear();
        pool.give(std::move(mRing));
        mRing.clear();
        mGrowAt = 0;
    }

    // Empties the history but keeps its storage, for reuse by a new track.
    void clear() noexcept
    {
        mHead = 0;
        mCount = 0;
        mDropped = 0;
    }

  private:
    using Entry = HistoryEntry;

    // Ring position of the offset-th oldest retained entry (offset < capacity).
    std::size_t position(std::size_t offset) const noexcept
    {
        const std::size_t p = mHead + offset;
        return p < mRing.size() ? p : p - mRing.size();
    }

    // The retained count from which an append may grow the ring (when keep
    // asks for more) or trims it (when full): the capacity, or with a
    // stagger a point in its second half; 0 without a ring.
    std::size_t growthPoint() const noexcept
    {
        const std::size_t capacity = mRing.size();
        return capacity < kStaggeredCapacity ? capacity : capacity - mStagger % (capacity / 2);
    }

    // pushBack from the growth point on, mNewest already set.
    void pushBackAtGrowthPoint(std::int64_t keep, HistoryPool* pool);
    void grow(std::size_t newCapacity, std::size_t largest, HistoryPool* pool);

    // Rings from this size on grow at a staggered point. Each growth is a
    // small copy, but a copy of every ring at once, as with a few hundred
    // tracks born together, took most of a millisecond in one frame.
    static constexpr std::size_t kStaggeredCapacity = 16;
    // Rings from this size on grow fourfold, so that a steady partial
    // reaches the default window within 1024 frames of its birth.
    static constexpr std::size_t kFourfoldCapacity = 256;

    HistoryRing mRing;
    std::size_t mHead = 0;     // ring position of the oldest retained entry
    std::int64_t mCount = 0;   // retained entries
    std::int64_t mDropped = 0; // entries overwritten so far
    std::size_t mGrowAt = 0;   // growthPoint() of the current ring
    std::uint32_t mStagger = 0;
    // A copy of the newest entry, which the tracker reads every frame (to
    // match, and to report at minTrackLength 1): it sits with the track,
    // where the ring's entry is one cache miss away.
    Entry mNewest;
};

} // namespace tarno::algorithm
