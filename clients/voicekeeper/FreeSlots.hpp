#pragma once

// The keeper's free slots: slot numbers in the order they were freed, held
// in a ring whose room is set when the voice count changes. A slot is either
// sounding or free, so the ring never holds more than the voice count; sized
// to it in reset, push_back and erase never touch the heap.
//
// Unlike a plain queue, a slot may leave from anywhere: a contender skips
// the free slots on which its start would flip a pitch back and takes the
// first other one. Taking the front is the usual case and costs nothing;
// taking the i-th moves the i slots before it by one.

#include "core/ScratchContainers.hpp"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace tarno::client::voicekeeper
{

class FreeSlots
{
  public:
    explicit FreeSlots(FallbackAllocator& allocator)
        : mRing(ScratchAllocator<std::int64_t>(allocator))
    {
    }

    // The moved-from ring is left empty, with no room.
    FreeSlots(FreeSlots&& other) noexcept
        : mRing(std::move(other.mRing)), mHead(std::exchange(other.mHead, 0)),
          mCount(std::exchange(other.mCount, 0))
    {
        other.mRing.clear();
    }

    FreeSlots& operator=(FreeSlots&& other) noexcept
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

    FreeSlots(const FreeSlots&) = delete;
    FreeSlots& operator=(const FreeSlots&) = delete;

    // effects: makes sure a later reset to at most `room` asks nothing of
    // the heap; the content is kept.
    void reserve(std::size_t room) { mRing.reserve(room); }

    // effects: empties the ring and makes room for `room` slot numbers;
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

    // A full ring drops the value: with every slot free there is nothing to
    // add.
    void push_back(std::int64_t slot) noexcept
    {
        if (mCount == mRing.size())
            return;
        mRing[wrap(mHead + mCount)] = slot;
        ++mCount;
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

} // namespace tarno::client::voicekeeper
