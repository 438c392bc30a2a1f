/*
 * Moves frames through a ring by two running numbers, the producer's mWritten and the consumer's
 * mNext, which count up and are reduced modulo the slot count only to find a slot. push marks a
 * slot as in progress, fills it, then publishes it; pop catches up with the ring, copies a frame
 * and keeps it only if its stamp held throughout.
 */
#include "clients/peaks/FrameQueue.hpp"

#include <algorithm>

namespace tarno::client::peaks
{

FrameQueue::FrameQueue(std::size_t frames, std::size_t maxPeaks)
    : mMaxPeaks(maxPeaks), mSlots(std::make_unique<Slot[]>(frames)), mSlotCount(frames)
{
    for (std::size_t i = 0; i < frames; ++i)
        mSlots[i].values = std::make_unique<std::atomic<double>[]>(2 * maxPeaks);
}

void FrameQueue::push(const std::vector<analysis::SpectralPeak>& peaks) noexcept
{
    // Only push changes mWritten, so a relaxed load reads its own last value.
    const std::uint64_t frame = mWritten.load(std::memory_order_relaxed);
    Slot& slot = mSlots[frame % mSlotCount];
    slot.stamp.store(2 * frame + 1, std::memory_order_relaxed);
    // Release stores: a consumer that reads any of the new values also sees
    // the odd stamp, or a later one, when it checks again.
    const std::size_t count = std::min(peaks.size(), mMaxPeaks);
    slot.count.store(static_cast<std::int64_t>(count), std::memory_order_release);
    for (std::size_t i = 0; i < count; ++i)
    {
        slot.values[i].store(peaks[i].freqHz, std::memory_order_release);
        slot.values[mMaxPeaks + i].store(peaks[i].magLinear, std::memory_order_release);
    }
    slot.stamp.store(2 * frame + 2, std::memory_order_release);
    // Raised after the final stamp, so a consumer that sees the new count also sees that frame's
    // finished slot.
    mWritten.store(frame + 1, std::memory_order_release);
}

std::int64_t FrameQueue::pop(const TarnoTensorView<double, 1>& freqsHz,
                             const TarnoTensorView<double, 1>& magsLinear) noexcept
{
    for (;;)
    {
        const std::uint64_t written = mWritten.load(std::memory_order_acquire);
        if (mNext == written)
            return kNoFrame;
        // With 8 slots, 11 frames written and mNext at 1, frames 3 to 10 remain: 2 are counted as
        // dropped and mNext becomes 3.
        if (written - mNext > mSlotCount)
        {
            // Whole laps behind: those frames are gone.
            const std::uint64_t first = written - mSlotCount;
            mDropped.fetch_add(static_cast<std::int64_t>(first - mNext), std::memory_order_relaxed);
            mNext = first;
        }
        const Slot& slot = mSlots[mNext % mSlotCount];
        // Slot 1 of 8 is stamped 4 for frame 1 but 19, then 20, for frame 9, so a reused slot
        // never matches.
        const std::uint64_t stamp = 2 * mNext + 2;
        bool intact = slot.stamp.load(std::memory_order_acquire) == stamp;
        std::int64_t count = 0;
        if (intact)
        {
            // Acquire loads keep the second look at the stamp after them.
            count = slot.count.load(std::memory_order_acquire);
            const std::int64_t rows = std::min(freqsHz.size(), magsLinear.size());
            const std::int64_t n = std::clamp<std::int64_t>(count, 0, rows);
            for (std::int64_t i = 0; i < n; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                freqsHz[i] = slot.values[at].load(std::memory_order_acquire);
                magsLinear[i] = slot.values[mMaxPeaks + at].load(std::memory_order_acquire);
            }
            count = n;
            intact = slot.stamp.load(std::memory_order_relaxed) == stamp;
        }
        // Advances even after a failed copy, so the loop tries the next frame, whose values
        // overwrite the partial ones.
        ++mNext;
        if (intact)
            return count;
        mDropped.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace tarno::client::peaks
