// The fast paths of one frame's allocation against plain restatements: the
// slot assignment against the shared slot oracle, the partial selection of
// the kept candidates against a full sort cut to the voice count.

#include "SlotOracle.hpp"
#include "VoiceClientHarness.hpp"

#include <algorithm>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace tarno::client::voiceallocator
{
namespace
{

using algorithm::VoicePeak;

using testsupport::OracleSlot;
using testsupport::SlotOracle;

OracleSlot asOracle(const VoicePeak& v)
{
    return OracleSlot{v.freq, v.mag, v.trackId, v.state};
}

// Slot for slot, NaN keys included.
bool sameBits(const VoicePeak& a, const VoicePeak& b)
{
    return std::memcmp(&a.freq, &b.freq, sizeof a.freq) == 0 &&
           std::memcmp(&a.mag, &b.mag, sizeof a.mag) == 0 && a.trackId == b.trackId &&
           a.state == b.state;
}

TEST(SlotAssignment, AgreesWithTheLiteralAlgorithm)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);

    // Consecutive track numbers, and numbers far apart that crowd the
    // slot table's buckets.
    for (const std::int64_t stride : {std::int64_t{1}, std::int64_t{1} << 40})
        for (const std::int64_t n : {1, 2, 16, 256})
        {
            SCOPED_TRACE(::testing::Message() << "numVoices " << n << " stride " << stride);
            testing::AllocatorHarness h(n);
            auto& client = h.client();
            client.init(n);
            SlotOracle reference(n);

            std::int64_t nextTrack = 1;
            std::vector<std::int64_t> living;
            for (int frame = 0; frame < 300; ++frame)
            {
                // Tracks die and are born at random; the report lists up to n of
                // them in a shuffled (priority) order.
                std::vector<std::int64_t> next;
                for (auto id : living)
                    if (rng() % 10 != 0)
                        next.push_back(id);
                const auto births = rng() % static_cast<unsigned>(n / 4 + 3);
                for (unsigned b = 0; b < births; ++b)
                    next.push_back(stride * nextTrack++);
                living = next;
                std::shuffle(next.begin(), next.end(), rng);
                if (static_cast<std::int64_t>(next.size()) > n)
                    next.resize(static_cast<std::size_t>(n));

                ScratchVector<VoicePeak> candidates{
                    ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
                std::vector<OracleSlot> copy;
                for (auto id : next)
                {
                    const VoicePeak c{100.0 + static_cast<double>(id / stride),
                                      0.001 * static_cast<double>(rng() % 1000), id, 1};
                    candidates.push_back(c);
                    copy.push_back(asOracle(c));
                }
                if (frame % 97 == 96)
                {
                    client.init(n);
                    reference.init(n);
                }

                const auto returned =
                    client.allocatorAlgorithm(candidates, TarnoDefaultAllocator());
                reference.assign(copy);

                const auto& slots = testing::voicesOf(client);
                const auto& expected = reference.slots();
                ASSERT_EQ(slots.size(), expected.size());
                ASSERT_EQ(returned.size(), expected.size());
                for (std::size_t v = 0; v < expected.size(); ++v)
                {
                    ASSERT_EQ(asOracle(slots[v]), expected[v])
                        << "frame " << frame << " slot " << v;
                    ASSERT_EQ(asOracle(returned[v]), expected[v])
                        << "frame " << frame << " slot " << v;
                }
                ASSERT_EQ(testing::activeVoicesOf(client), reference.activeVoices())
                    << "frame " << frame;
                const auto& freeExpected = reference.freeVoices();
                ASSERT_EQ(testing::freeVoicesOf(client),
                          std::vector<std::int64_t>(freeExpected.begin(), freeExpected.end()))
                    << "frame " << frame;
                EXPECT_TRUE(candidates.empty());
            }
        }
}

// Keys drawn from a handful of values so that ties are the rule, with NaNs
// among them; track numbers unique and shuffled. The selection must give the
// very list a full sort cut to n gives, element for element.
TEST(CandidateSelection, EqualsAFullSortCutToTheVoiceCount)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double keys[] = {110.0, 220.0, 220.0, 440.0, nan, -0.0, 0.0};

    for (int round = 0; round < 400; ++round)
    {
        const std::size_t size = rng() % 300;
        const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % 40);
        const std::int64_t priority = static_cast<std::int64_t>(rng() % 3);
        SCOPED_TRACE(::testing::Message() << "round " << round << " size " << size << " n " << n
                                          << " priority " << priority);
        std::vector<std::int64_t> ids(size);
        for (std::size_t i = 0; i < size; ++i)
            ids[i] = static_cast<std::int64_t>(i) + 1;
        std::shuffle(ids.begin(), ids.end(), rng);

        ScratchVector<VoicePeak> selected{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
        for (std::size_t i = 0; i < size; ++i)
            selected.push_back(VoicePeak{keys[rng() % 7], keys[rng() % 7], ids[i], 1});
        ScratchVector<VoicePeak> sorted = selected;

        VoiceAllocatorClient::selectVoices(selected, priority, n);
        if (priority != 2)
            VoiceAllocatorClient::sortVoices(sorted, priority);
        if (static_cast<std::int64_t>(sorted.size()) > n)
            sorted.resize(static_cast<std::size_t>(n));

        ASSERT_EQ(selected.size(), sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            ASSERT_EQ(selected[i].trackId, sorted[i].trackId) << "position " << i;
    }
}

// The frame's path keeps the candidates unsorted, searching below the last
// frame's cut, and sorts only those that start a voice. Tracks whose keys
// drift on a coarse grid (ties) or jump anywhere, now and then NaN, listed
// in shuffled order, more or fewer than the voices: the slots, the active
// list and the free queue must be those of a full sort followed by the
// literal assignment.
TEST(SlotAssignment, UnsortedCandidatesGiveTheSortedAssignment)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (const std::int64_t priority : {0, 1, 2})
        for (const std::int64_t n : {1, 3, 16})
        {
            SCOPED_TRACE(::testing::Message() << "priority " << priority << " numVoices " << n);
            testing::AllocatorHarness sortedRig(n);
            testing::AllocatorHarness unsortedRig(n);
            auto& sorted = sortedRig.client();
            auto& unsorted = unsortedRig.client();
            sorted.init(n);
            unsorted.init(n);

            // A key that steps by a grid of 1 (ties are common), sometimes
            // jumps, and is NaN one time in forty.
            const auto moved = [&rng, nan](double key)
            {
                const unsigned roll = rng() % 40;
                if (roll == 0)
                    return nan;
                if (roll < 3 || std::isnan(key))
                    return static_cast<double>(rng() % 64);
                return key + static_cast<double>(static_cast<int>(rng() % 3) - 1);
            };
            std::int64_t nextTrack = 1;
            std::vector<VoicePeak> living;
            for (int frame = 0; frame < 300; ++frame)
            {
                std::vector<VoicePeak> next;
                for (const VoicePeak& track : living)
                    if (rng() % 12 != 0)
                        next.push_back(
                            VoicePeak{moved(track.freq), moved(track.mag), track.trackId, 1});
                const auto births = rng() % static_cast<unsigned>(n + 2);
                for (unsigned b = 0; b < births; ++b)
                    next.push_back(VoicePeak{static_cast<double>(rng() % 64),
                                             static_cast<double>(rng() % 64), nextTrack++, 1});
                living = next;
                std::shuffle(next.begin(), next.end(), rng);

                ScratchVector<VoicePeak> a{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
                a.assign(next.begin(), next.end());
                ScratchVector<VoicePeak> b = a;

                VoiceAllocatorClient::selectVoices(a, priority, n);
                sorted.allocatorAlgorithm(a, TarnoDefaultAllocator());
                unsorted.keepVoices(b, priority, n);
                ASSERT_LE(b.size(), static_cast<std::size_t>(n));
                VoiceAllocatorClientAccess::assignUnsorted(unsorted, b, priority);

                const auto& expected = testing::voicesOf(sorted);
                const auto& slots = testing::voicesOf(unsorted);
                ASSERT_EQ(slots.size(), expected.size());
                for (std::size_t v = 0; v < expected.size(); ++v)
                    ASSERT_TRUE(sameBits(slots[v], expected[v]))
                        << "frame " << frame << " slot " << v;
                ASSERT_EQ(testing::activeVoicesOf(unsorted), testing::activeVoicesOf(sorted))
                    << "frame " << frame;
                ASSERT_EQ(testing::freeVoicesOf(unsorted), testing::freeVoicesOf(sorted))
                    << "frame " << frame;
            }
        }
}

// Equal keys go by track number, whatever order the tracker reports in.
TEST(CandidateSelection, EqualKeysGoByTrackNumber)
{
    for (const std::int64_t priority : {0, 1})
    {
        SCOPED_TRACE(::testing::Message() << "priority " << priority);
        ScratchVector<VoicePeak> candidates{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
        for (const std::int64_t id : {7, 3, 9, 1, 5})
            candidates.push_back(VoicePeak{440.0, 0.5, id, 1});
        VoiceAllocatorClient::selectVoices(candidates, priority, 3);
        ASSERT_EQ(candidates.size(), 3u);
        EXPECT_EQ(candidates[0].trackId, 1);
        EXPECT_EQ(candidates[1].trackId, 3);
        EXPECT_EQ(candidates[2].trackId, 5);
    }
}

} // namespace
} // namespace tarno::client::voiceallocator
