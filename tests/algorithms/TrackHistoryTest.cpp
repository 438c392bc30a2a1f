/*
 * Checks that a history keeps absolute indices while it drops old entries from a ring of bounded
 * size. The tests push numbered peaks with a window length, then compare size, first retained
 * index and capacity with figures worked out by hand, and read entries back by index. size()
 * counts the pushes since construction or clear(), dropped ones included, so readable indices run
 * from firstRetained() to size() - 1. The window length goes in with each push and may differ from
 * one push to the next.
 */
#include "algorithms/TrackHistory.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <utility>

namespace tarno::algorithm
{
namespace
{

// Both numbers depend on k, so an entry read from the wrong slot shows up: k = 7 gives 107.0 and
// -7.0. The flag is set to true so that its loss can be seen.
SinePeak peakOf(std::int64_t k)
{
    return SinePeak{100.0 + static_cast<double>(k), -static_cast<double>(k), true};
}

TEST(TrackHistory, StartsEmpty)
{
    const TrackHistory history;
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(history.size(), 0);
    EXPECT_EQ(history.firstRetained(), 0);
    EXPECT_EQ(history.capacity(), 0u);
}

TEST(TrackHistory, KeepsEverythingBelowTheWindow)
{
    TrackHistory history;
    for (std::int64_t k = 0; k < 1000; ++k)
    {
        history.pushBack(peakOf(k), 5000);
    }
    EXPECT_EQ(history.size(), 1000);
    EXPECT_EQ(history.firstRetained(), 0);
    for (std::int64_t k = 0; k < 1000; ++k)
    {
        EXPECT_EQ(history[k].freq, peakOf(k).freq);
        EXPECT_EQ(history[k].logMag, peakOf(k).logMag);
        // The flag describes a peak in its own frame and is not kept.
        EXPECT_FALSE(history[k].assigned);
    }
    EXPECT_EQ(history.back().freq, peakOf(999).freq);
}

TEST(TrackHistory, TrimsToTheWindowAndKeepsIndicesAbsolute)
{
    TrackHistory history;
    const std::int64_t keep = 100;
    for (std::int64_t k = 0; k < 10000; ++k)
    {
        history.pushBack(peakOf(k), keep);
        ASSERT_EQ(history.size(), k + 1);
        // The lower bound is the number of pushes at first, 1 at k = 0, and the window of 100 from
        // k = 99 on.
        ASSERT_GE(history.retainedSize(), std::min<std::int64_t>(k + 1, keep));
        ASSERT_LE(history.capacity(), static_cast<std::size_t>(keep));
        ASSERT_EQ(history.back().freq, peakOf(k).freq);
    }
    EXPECT_EQ(history.firstRetained(), 10000 - keep);
    for (std::int64_t k = history.firstRetained(); k < history.size(); ++k)
    {
        EXPECT_EQ(history[k].freq, peakOf(k).freq);
    }
}

TEST(TrackHistory, GrowsWhenTheWindowWidensAndKeepsWhatItHeld)
{
    TrackHistory history;
    for (std::int64_t k = 0; k < 500; ++k)
    {
        history.pushBack(peakOf(k), 64);
    }
    const std::int64_t heldBefore = history.firstRetained();
    EXPECT_EQ(heldBefore, 500 - 64);
    // Indices 436 to 735 make up 300 entries, so the wider window has its first drop at k = 736.
    for (std::int64_t k = 500; k < 1000; ++k)
    {
        history.pushBack(peakOf(k), 300);
    }
    // Nothing is dropped until 300 entries are held, and the old ones stay.
    EXPECT_EQ(history.firstRetained(), 1000 - 300);
    for (std::int64_t k = history.firstRetained(); k < 1000; ++k)
    {
        EXPECT_EQ(history[k].logMag, peakOf(k).logMag);
    }
    EXPECT_EQ(history.capacity(), 300u);
}

TEST(TrackHistory, NarrowerWindowKeepsTheMemoryItHas)
{
    TrackHistory history;
    for (std::int64_t k = 0; k < 400; ++k)
    {
        history.pushBack(peakOf(k), 256);
    }
    for (std::int64_t k = 400; k < 2000; ++k)
    {
        history.pushBack(peakOf(k), 8);
    }
    // "At least keep" entries: the ring does not shrink, so more are held.
    EXPECT_EQ(history.capacity(), 256u);
    EXPECT_EQ(history.retainedSize(), 256);
    // The oldest entry held is 2000 - 256 = 1744, well outside the window of 8 now asked for.
    EXPECT_EQ(history[1999 - 255].freq, peakOf(1999 - 255).freq);
}

TEST(TrackHistory, CopiesAndMovesKeepTheContent)
{
    TrackHistory history;
    for (std::int64_t k = 0; k < 77; ++k)
    {
        history.pushBack(peakOf(k), 20);
    }
    // The copy has to come before the move, which empties the source. Both objects then hold
    // indices 57 to 76.
    TrackHistory copy = history;
    TrackHistory moved = std::move(history);
    for (std::int64_t k = copy.firstRetained(); k < copy.size(); ++k)
    {
        EXPECT_EQ(copy[k].freq, peakOf(k).freq);
        EXPECT_EQ(moved[k].freq, peakOf(k).freq);
    }
    EXPECT_EQ(moved.size(), 77);
}

TEST(TrackHistory, MovedFromIsEmptyAndUsable)
{
    TrackHistory history;
    for (std::int64_t k = 0; k < 50; ++k)
    {
        history.pushBack(peakOf(k), 20);
    }
    TrackHistory target;
    target = std::move(history);
    // The source is read after the move on purpose: it must be an empty history again, while
    // target keeps the count of 50.
    EXPECT_EQ(history.size(), 0);
    EXPECT_TRUE(history.empty());
    history.pushBack(peakOf(7), 20);
    EXPECT_EQ(history.back().freq, peakOf(7).freq);
    EXPECT_EQ(target.size(), 50);
}

TEST(TrackHistory, ClearKeepsTheStorage)
{
    TrackHistory history;
    for (std::int64_t k = 0; k < 100; ++k)
    {
        history.pushBack(peakOf(k), 64);
    }
    const std::size_t capacity = history.capacity();
    history.clear();
    EXPECT_EQ(history.size(), 0);
    EXPECT_EQ(history.firstRetained(), 0);
    EXPECT_EQ(history.capacity(), capacity);
    // Numbering restarts after clear(), so this entry gets index 0, not 100.
    history.pushBack(peakOf(3), 64);
    EXPECT_EQ(history[0].freq, peakOf(3).freq);
}

} // namespace
} // namespace tarno::algorithm
