#pragma once

// The hand-over of finished peak frames from the audio thread to the
// scheduler thread: a ring of a few frame slots, each with room for the
// largest frame, made once. One producer (the audio thread) and one
// consumer (the clock routine); neither ever waits for the other, takes a
// lock or asks for memory.
//
// When the consumer falls behind by a whole ring, the producer writes over
// the oldest frame rather than losing the newest: a late frame is worth
// less than a current one. Each slot carries a stamp, odd while its frame
// is being written and 2 i + 2 once frame i is complete, and the consumer
// checks it before and after copying a frame out; a frame written over in
// between is dropped, not torn. Every frame is taken or counted as dropped,
// exactly once. The slots' numbers are atomics: a copy that meets a write
// reads stale or new values, never a data race, and on the usual
// processors such loads and stores are plain moves.

#include "analysis/SpectralPeak.hpp"
#include "core/TarnoTensorView.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarno::client::peaks
{

class FrameQueue
{
  public:
    static constexpr std::int64_t kNoFrame = -1;

    // requires: frames >= 1, maxPeaks >= 1. throws: std::bad_alloc.
    FrameQueue(std::size_t frames, std::size_t maxPeaks);
    FrameQueue(const FrameQueue&) = delete;
    FrameQueue& operator=(const FrameQueue&) = delete;

    // Producer. Queues the first maxPeaks peaks as one frame, over the
    // oldest one when the ring is full.
    void push(const std::vector<analysis::SpectralPeak>& peaks) noexcept;

    // Consumer. Copies the oldest frame not yet taken into the two rows (as
    // much of it as they hold) and counts every frame it finds written over.
    // returns: the number of peaks copied (0 for an empty frame), or
    // kNoFrame when there is no frame to take.
    std::int64_t pop(const TarnoTensorView<double, 1>& freqsHz,
                     const TarnoTensorView<double, 1>& magsLinear) noexcept;

    // Frames written over before the consumer took them; any thread.
    std::int64_t dropped() const noexcept { return mDropped.load(std::memory_order_relaxed); }

    std::size_t maxPeaks() const noexcept { return mMaxPeaks; }

  private:
    struct Slot
    {
        std::atomic<std::uint64_t> stamp{0};
        std::atomic<std::int64_t> count{0};
        std::unique_ptr<std::atomic<double>[]> values; // maxPeaks frequencies, then magnitudes
    };

    static_assert(std::atomic<double>::is_always_lock_free &&
                      std::atomic<std::uint64_t>::is_always_lock_free &&
                      std::atomic<std::int64_t>::is_always_lock_free,
                  "the queue must not fall back on a lock");

    std::size_t mMaxPeaks;
    std::unique_ptr<Slot[]> mSlots;
    std::uint64_t mSlotCount;
    std::atomic<std::uint64_t> mWritten{0}; // frames pushed so far
    std::uint64_t mNext = 0;                // the consumer's: next frame to take
    std::atomic<std::int64_t> mDropped{0};
};

} // namespace tarno::client::peaks
