#pragma once

// The free-voice queue: slot numbers in first-in first-out order, held in a
// ring whose room is set when the voice count changes. A slot is either
// active or free, so the queue never holds more than the voice count; sized
// to it in reset, push_back and pop_front never touch the heap, where a
// double-ended queue would ask for a node whenever its ends cross one.
//
// A slot may also leave from the middle (erase): the voice keeper skips the
// free slots on which a start would flip a pitch back. Taking the front
// costs nothing; taking the i-th moves the i slots before it by one.
//
// Storage comes from the scratch allocator like every container whose size
// follows the data.

#include "core/ScratchContainers.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tarno::client
{

class SlotQueue
{
  public:
    explicit SlotQueue(FallbackAllocator& allocator)
        : mRing(ScratchAllocator<std::int64_t>(allocator))
    {
    }

    // The moved-from queue is left empty, with no room.
    SlotQueue(SlotQueue&& other) noexcept
        : mRing(std::move(other.mRing)), mHead(std::exchange(other.mHead, 0)),
          mCount(std::exchange(other.mCount, 0))
    {
        other.mRing.clear();
    }

    SlotQueue& operator=(SlotQueue&& other) noexcept
    {
        if (this != &other)
        {
            mRing = std::move(other.mRing);
            mHead = std::exchange(other.mHead, 0);
            mCount = std::exchange(other.mCount, 0);
            other.mRing.clear();
        }
        return *this;
    }

    SlotQueue(const SlotQueue&) = delete;
    SlotQueue& operator=(const SlotQueue&) = delete;

    // effects: makes sure a later reset to at most `room` asks nothing of
    // the heap; the queue's content is kept.
    void reserve(std::size_t room) { mRing.reserve(room); }

    // effects: empties the queue and makes room for `room` slot numbers;
    // asks the heap only when the room grows beyond any earlier one.
    void reset(std::size_t room)
    {
        mRing.resize(room);
        mHead = 0;
        mCount = 0;
    }

    std::size_t size() const noexcept { return mCount; }
    bool empty() const noexcept { return mCount == 0; }
    std::size_t room() const noexcept { return mRing.size(); }

    // requires: size() < room(). A full queue drops the value rather than
    // overwrite the oldest: with every slot free there is nothing to add.
    void push_back(std::int64_t slot) noexcept
    {
        if (mCount == mRing.size())
            return;
        mRing[wrap(mHead + mCount)] = slot;
        ++mCount;
    }

    // requires: !empty().
    std::int64_t front() const noexcept { return mRing[mHead]; }

    // requires: !empty().
    void pop_front() noexcept
    {
        mHead = wrap(mHead + 1);
        --mCount;
    }

    // The i-th slot number from the front; requires i < size().
    std::int64_t operator[](std::size_t i) const noexcept { return mRing[wrap(mHead + i)]; }

    // Removes the i-th slot number, keeping the order of the others;
    // requires i < size().
    void erase(std::size_t i) noexcept
    {
        for (; i > 0; --i)
            mRing[wrap(mHead + i)] = mRing[wrap(mHead + i - 1)];
        mHead = wrap(mHead + 1);
        --mCount;
    }

  private:
    std::size_t wrap(std::size_t position) const noexcept
    {
        return position >= mRing.size() ? position - mRing.size() : position;
    }

    ScratchVector<std::int64_t> mRing;
    std::size_t mHead = 0;
    std::size_t mCount = 0;
};

} // namespace tarno::client
