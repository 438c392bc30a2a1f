#pragma once

// The voice slots' rules restated plainly, as the tests' oracle: a linear
// search per active slot, erasure in place, a double-ended queue of free
// slots. Fed the candidates the object kept (sorted by priority and cut to
// the voice count), it gives the slots the object must show.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace tarno::testsupport
{

struct OracleSlot
{
    double freq = 0;
    double mag = 0;
    std::int64_t trackId = 0;
    int state = 0; // 0 off, 1 attack, 2 sustain, 3 release, 4 retrigger

    friend bool operator==(const OracleSlot& a, const OracleSlot& b)
    {
        return a.freq == b.freq && a.mag == b.mag && a.trackId == b.trackId && a.state == b.state;
    }
};

class SlotOracle
{
  public:
    explicit SlotOracle(std::int64_t n = 0) { init(n); }

    // Every slot becomes free, in slot order; slots that remain keep their
    // content, new ones are zero. A slot that was sounding and gets no
    // track at the next assignment releases there.
    void init(std::int64_t n)
    {
        mActive.clear();
        mFree.clear();
        for (std::int64_t v = 0; v < n; ++v)
            mFree.push_back(v);
        mSlots.resize(static_cast<std::size_t>(n), OracleSlot{});
        mHanging.clear();
        for (std::int64_t v = 0; v < n; ++v)
        {
            const int state = mSlots[static_cast<std::size_t>(v)].state;
            if (state == 1 || state == 2 || state == 4)
                mHanging.push_back(v);
        }
    }

    // candidates: the kept ones, in priority order; their state is ignored.
    void assign(std::vector<OracleSlot> candidates)
    {
        for (OracleSlot& slot : mSlots)
            if (slot.state == 3)
                slot.state = 0;
        for (std::size_t i = 0; i < mActive.size();)
        {
            OracleSlot& slot = mSlots[static_cast<std::size_t>(mActive[i])];
            const auto match =
                std::find_if(candidates.begin(), candidates.end(),
                             [&](const OracleSlot& c) { return c.trackId == slot.trackId; });
            if (match != candidates.end())
            {
                slot = *match;
                slot.state = 2;
                candidates.erase(match);
                ++i;
            }
            else
            {
                slot.state = 3;
                mFree.push_back(mActive[i]);
                mActive.erase(mActive.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (const OracleSlot& c : candidates)
        {
            if (mFree.empty())
                break;
            const std::int64_t v = mFree.front();
            mFree.pop_front();
            mActive.push_back(v);
            OracleSlot& slot = mSlots[static_cast<std::size_t>(v)];
            const int old = slot.state;
            slot = c;
            slot.state = old == 3 ? 4 : 1;
        }
        for (const std::int64_t v : mHanging)
            if (std::find(mFree.begin(), mFree.end(), v) != mFree.end())
                mSlots[static_cast<std::size_t>(v)].state = 3;
        mHanging.clear();
    }

    const std::vector<OracleSlot>& slots() const noexcept { return mSlots; }
    const std::deque<std::int64_t>& freeVoices() const noexcept { return mFree; }
    const std::vector<std::int64_t>& activeVoices() const noexcept { return mActive; }

  private:
    std::vector<OracleSlot> mSlots;
    std::deque<std::int64_t> mFree;
    std::vector<std::int64_t> mActive;
    std::vector<std::int64_t> mHanging; // sounding when init freed them
};

} // namespace tarno::testsupport
