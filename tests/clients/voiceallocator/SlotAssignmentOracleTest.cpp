// The slot assignment against a literal, obviously correct reading of the
// algorithm: a linear search per active slot and erasure in place. Both see
// the same random candidate lists frame after frame and must agree on every
// slot, both queues and the returned copy.

#include "ClientHarness.hpp"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace tarno::client::voiceallocator
{
namespace
{

using algorithm::VoicePeak;

struct ReferenceSlots
{
    std::deque<std::int64_t> freeVoices;
    std::vector<std::int64_t> activeVoices;
    std::vector<VoicePeak> voices;

    void init(std::int64_t n)
    {
        activeVoices.clear();
        freeVoices.clear();
        for (std::int64_t v = 0; v < n; ++v)
            freeVoices.push_back(v);
        voices.resize(static_cast<std::size_t>(n), VoicePeak{0, 0, 0, 0});
    }

    void assign(std::vector<VoicePeak> candidates)
    {
        for (auto& slot : voices)
            if (slot.state == 3)
                slot.state = 0;
        for (std::size_t i = 0; i < activeVoices.size();)
        {
            auto& slot = voices[static_cast<std::size_t>(activeVoices[i])];
            auto match =
                std::find_if(candidates.begin(), candidates.end(),
                             [&](const VoicePeak& c) { return c.trackId == slot.trackId; });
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
                freeVoices.push_back(activeVoices[i]);
                activeVoices.erase(activeVoices.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (const auto& c : candidates)
        {
            if (freeVoices.empty())
                break;
            const std::int64_t v = freeVoices.front();
            freeVoices.pop_front();
            activeVoices.push_back(v);
            auto& slot = voices[static_cast<std::size_t>(v)];
            const auto old = slot.state;
            slot = c;
            if (old == 3)
                slot.state = 4;
        }
    }
};

bool sameSlot(const VoicePeak& a, const VoicePeak& b)
{
    return a.freq == b.freq && a.mag == b.mag && a.trackId == b.trackId && a.state == b.state;
}

TEST(SlotAssignment, AgreesWithTheLiteralAlgorithm)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);

    for (const std::int64_t n : {1, 2, 16, 256})
    {
        SCOPED_TRACE(::testing::Message() << "numVoices " << n);
        testing::ClientHarness h(n);
        auto& client = h.client();
        client.init(n);
        ReferenceSlots reference;
        reference.init(n);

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
                next.push_back(nextTrack++);
            living = next;
            std::shuffle(next.begin(), next.end(), rng);
            if (static_cast<std::int64_t>(next.size()) > n)
                next.resize(static_cast<std::size_t>(n));

            ScratchVector<VoicePeak> candidates{
                ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
            std::vector<VoicePeak> copy;
            for (auto id : next)
            {
                const VoicePeak c{100.0 + static_cast<double>(id),
                                  0.001 * static_cast<double>(rng() % 1000), id, 1};
                candidates.push_back(c);
                copy.push_back(c);
            }
            if (frame % 97 == 96)
            {
                client.init(n);
                reference.init(n);
            }

            const auto returned = client.allocatorAlgorithm(candidates, TarnoDefaultAllocator());
            reference.assign(copy);

            ASSERT_EQ(client.voices().size(), reference.voices.size());
            for (std::size_t v = 0; v < reference.voices.size(); ++v)
            {
                ASSERT_TRUE(sameSlot(client.voices()[v], reference.voices[v]))
                    << "frame " << frame << " slot " << v;
                ASSERT_TRUE(sameSlot(returned[v], reference.voices[v]))
                    << "frame " << frame << " slot " << v;
            }
            ASSERT_TRUE(std::equal(client.activeVoices().begin(), client.activeVoices().end(),
                                   reference.activeVoices.begin(), reference.activeVoices.end()))
                << "frame " << frame;
            ASSERT_TRUE(std::equal(client.freeVoices().begin(), client.freeVoices().end(),
                                   reference.freeVoices.begin(), reference.freeVoices.end()))
                << "frame " << frame;
            EXPECT_TRUE(candidates.empty());
        }
    }
}

} // namespace
} // namespace tarno::client::voiceallocator
