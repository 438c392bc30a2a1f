// The free-voice ring against a plain double-ended queue: the same slots in
// the same order after any mix of frees and takes from anywhere, across the
// ring's wrap and after resets to another room.

#include "clients/common/SlotQueue.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>

namespace tarno::client
{
namespace
{

std::string contents(const SlotQueue& ring)
{
    std::string text;
    for (std::size_t i = 0; i < ring.size(); ++i)
        text += std::to_string(ring[i]) + " ";
    return text;
}

std::string contents(const std::deque<std::int64_t>& model)
{
    std::string text;
    for (const std::int64_t slot : model)
        text += std::to_string(slot) + " ";
    return text;
}

TEST(SlotQueue, KeepsTheOrderOfAQueueWhateverLeavesAndWraps)
{
    FallbackAllocator allocator;
    SlotQueue ring(allocator);
    std::deque<std::int64_t> model;
    std::mt19937 rng(7);
    std::size_t room = 0;
    std::int64_t next = 0;
    for (int step = 0; step < 20000; ++step)
    {
        const unsigned op = rng() % 16;
        if (op == 0)
        {
            room = rng() % 9; // 0 too: a ring with no room takes nothing
            ring.reset(room);
            model.clear();
        }
        else if (op < 9)
        {
            ring.push_back(next);
            if (model.size() < room) // a full ring drops the slot
                model.push_back(next);
            ++next;
        }
        else if (!model.empty())
        {
            // The front most often, as a contender with no flip takes it.
            const std::size_t i = op < 12 ? 0 : rng() % model.size();
            ring.erase(i);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        }
        ASSERT_EQ(ring.size(), model.size()) << "step " << step;
        ASSERT_EQ(contents(ring), contents(model)) << "step " << step;
    }
}

TEST(SlotQueue, LeavesAMovedFromRingEmptyWithNoRoom)
{
    FallbackAllocator allocator;
    SlotQueue ring(allocator);
    ring.reset(4);
    ring.push_back(2);
    ring.push_back(3);
    SlotQueue moved(std::move(ring));
    EXPECT_EQ(contents(moved), "2 3 ");
    EXPECT_TRUE(ring.empty()); // NOLINT(bugprone-use-after-move): the state is specified
    EXPECT_EQ(ring.room(), 0u);
    ring.push_back(5); // dropped, not written out of bounds
    EXPECT_TRUE(ring.empty());
}

} // namespace
} // namespace tarno::client
