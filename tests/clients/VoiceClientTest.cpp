// What both voice clients do alike, each case run on each object: the voice
// count and its ceiling, clear and a change of the voice count, the
// replacement of the client, the first frame, silence, the entries that are
// no peak, and the slot invariants of long random runs. Where the keeper's
// own rules would change the fixture (a gap holds a voice through silence)
// they are switched off; the rules are tested on their own elsewhere.

#include "HostileEntries.hpp"
#include "VoiceClientHarness.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace tarno::client
{
namespace
{

using testing::expectSlots;
using testing::FrameOutput;
using testing::VoiceObject;

class VoiceClients : public ::testing::TestWithParam<VoiceObject>
{
  protected:
    // A harness for the object under test, lowest frequencies first so that
    // both objects fill their slots in the same order.
    std::unique_ptr<testing::VoiceClientHarness> make(std::int64_t numVoices)
    {
        auto h = testing::makeHarness(GetParam(), numVoices);
        h->setPriority(0);
        return h;
    }
};

INSTANTIATE_TEST_SUITE_P(, VoiceClients,
                         ::testing::Values(VoiceObject::Allocator, VoiceObject::Keeper),
                         [](const ::testing::TestParamInfo<VoiceObject>& info)
                         { return info.param == VoiceObject::Allocator ? "Allocator" : "Keeper"; });

// The one message the bindings register.
static_assert(
    std::tuple_size_v<decltype(voiceallocator::VoiceAllocatorClient::getMessageDescriptors())> ==
    1);
static_assert(
    std::tuple_size_v<decltype(voicekeeper::VoiceKeeperClient::getMessageDescriptors())> == 1);

template <typename Client> std::pair<std::int64_t, std::int64_t> defaultOutputSizes()
{
    ParameterSet<typename Client::ParamDescType> set(Client::getParameterDescriptors());
    set.view().keepConstrained(true);
    TarnoContext context;
    Client client(set.view(), context);
    return {client.controlChannelsOutSize(), client.maxControlChannelsOutSize()};
}

TEST_P(VoiceClients, DefaultsGiveOneSlot)
{
    const auto sizes = GetParam() == VoiceObject::Allocator
                           ? defaultOutputSizes<voiceallocator::VoiceAllocatorClient>()
                           : defaultOutputSizes<voicekeeper::VoiceKeeperClient>();
    EXPECT_EQ(sizes, (std::pair<std::int64_t, std::int64_t>{1, 1}));
}

TEST_P(VoiceClients, VoiceCountIsHeldWithinItsMaximum)
{
    auto h = make(8);
    struct Case
    {
        std::int64_t requested, stored;
        const char* message;
    };
    for (const Case c :
         {Case{12, 8, "numVoices value, 12, above user defined maximum 8"},
          Case{0, 1, "numVoices value, 0, below absolute minimum 1"}, Case{5, 5, ""}})
    {
        SCOPED_TRACE(c.requested);
        Result report;
        h->setNumVoices(c.requested, 8, &report);
        EXPECT_EQ(h->numVoices(), c.stored);
        EXPECT_EQ(report.message(), c.message);
        EXPECT_EQ(h->run({100}, {0.5}).states.size(), static_cast<std::size_t>(c.stored));
    }
}

TEST_P(VoiceClients, FirstFrameWithoutReportableTracksSendsZeros)
{
    auto h = make(3);
    h->setMinTrackLen(3);
    expectSlots(h->run({440}, {0.5}), {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
}

// Each slot keeps its delayed track for minTrackLen - 1 silent frames,
// releases for one frame with its last values, then turns off.
TEST_P(VoiceClients, SilenceAfterSoundReleasesAfterTheDelay)
{
    for (const std::int64_t minTrackLen : {1, 3})
    {
        SCOPED_TRACE(::testing::Message() << "minTrackLen " << minTrackLen);
        auto h = make(2);
        h->withoutKeeperRules();
        h->setMinTrackLen(minTrackLen);
        const int soundFrames = 6;
        FrameOutput out;
        for (int f = 0; f < soundFrames; ++f)
            out = h->run({300.0 + f, 600.0 + f}, {0.5, 0.25});
        expectSlots(out, {300.0 + soundFrames - minTrackLen, 600.0 + soundFrames - minTrackLen},
                    {0.5, 0.25}, {2, 2});

        for (std::int64_t f = 0; f < minTrackLen - 1; ++f)
        {
            out = h->run({0, 0}, {0, 0});
            const double delayed = static_cast<double>(soundFrames - minTrackLen + 1 + f);
            expectSlots(out, {300.0 + delayed, 600.0 + delayed}, {0.5, 0.25}, {2, 2});
        }
        const double last = soundFrames - 1;
        expectSlots(h->run({0, 0}, {0, 0}), {300.0 + last, 600.0 + last}, {0.5, 0.25}, {3, 3});
        expectSlots(h->run({0, 0}, {0, 0}), {300.0 + last, 600.0 + last}, {0.5, 0.25}, {0, 0});
    }
}

TEST_P(VoiceClients, NewTrackTakesAFreeSlotWhenOneIsLeft)
{
    auto h = make(3);
    h->run({500, 1000}, {0.5, 0.5}); // slots 0, 1; slot 2 free
    h->run({500, 1000}, {0.5, 0.5});
    // Three tracks fit, so nothing is pushed out: the new one takes slot 2.
    expectSlots(h->run({500, 1000, 100}, {0.5, 0.5, 0.5}), {500, 1000, 100}, {0.5, 0.5, 0.5},
                {2, 2, 1});
}

TEST_P(VoiceClients, ZeroInEitherListSkipsTheEntry)
{
    auto h = make(4);
    expectSlots(h->run({100, 0, 300, 400}, {0.5, 0.5, 0, 0.5}), {100, 400, 0, 0}, {0.5, 0.5, 0, 0},
                {1, 1, 0, 0});
}

// Each entry that is no peak is skipped on its own: beside it, the frame's
// peaks give exactly the slots they give alone, frame after frame, in every
// order.
TEST_P(VoiceClients, EntriesThatAreNoPeakAreSkippedOneByOne)
{
    const std::vector<std::int64_t> priorities = GetParam() == VoiceObject::Allocator
                                                     ? std::vector<std::int64_t>{0, 1}
                                                     : std::vector<std::int64_t>{0, 1, 2};
    for (const testsupport::HostileEntry& bad : testsupport::hostileEntries())
        for (const std::int64_t priority : priorities)
        {
            SCOPED_TRACE(::testing::Message() << bad.name << ", priority " << priority);
            auto alone = make(3);
            auto beside = make(3);
            alone->setPriority(priority);
            beside->setPriority(priority);
            for (int f = 0; f < 4; ++f)
            {
                const double drift = 0.5 * f;
                const FrameOutput expected =
                    alone->run({200 + drift, 500 + drift}, {0.25, 0.5 - 0.1 * f});
                const FrameOutput out = beside->run({200 + drift, bad.freqHz, 500 + drift},
                                                    {0.25, bad.mag, 0.5 - 0.1 * f});
                EXPECT_EQ(out.freqs, expected.freqs) << "frame " << f;
                EXPECT_EQ(out.mags, expected.mags) << "frame " << f;
                EXPECT_EQ(out.states, expected.states) << "frame " << f;
                EXPECT_FALSE(out.wroteBeyondSlots);
            }
        }
}

TEST_P(VoiceClients, NanMagnitudeAloneStartsNoTrack)
{
    auto h = make(2);
    // Were NaN floored to 2^-52 like a tiny magnitude, it would be the
    // loudest peak of the frame and start a track.
    expectSlots(h->run({440}, {std::numeric_limits<double>::quiet_NaN()}), {0, 0}, {0, 0}, {0, 0});
    EXPECT_TRUE(h->tracker().tracks().empty());
}

// The largest finite magnitude is a peak like any other; its level comes
// back as a finite magnitude.
TEST_P(VoiceClients, TheLargestMagnitudeComesBackFinite)
{
    auto h = make(2);
    const FrameOutput out = h->run({440}, {std::numeric_limits<double>::max()});
    EXPECT_EQ(out.states, (std::vector<double>{1, 0}));
    EXPECT_TRUE(std::isfinite(out.mags[0])) << out.mags[0];
}

TEST_P(VoiceClients, ClearRestartsSoundingTracksOnTheFirstSlots)
{
    auto h = make(3);
    h->withoutKeeperRules();
    h->run({100, 200}, {0.5, 0.5});
    h->run({300}, {0.5}); // 100 and 200 release; 300 starts on slot 2
    FrameOutput out = h->run({300}, {0.5});
    ASSERT_EQ(out.states, (std::vector<double>{0, 0, 2}));

    const MessageResult<void> result = h->clear();
    EXPECT_EQ(result.status(), Result::kOk);
    EXPECT_EQ(result.message(), "");
    EXPECT_EQ(h->bank().freeVoices().size(), 3u);

    out = h->run({300}, {0.5});
    EXPECT_EQ(out.freqs[0], 300);
    EXPECT_EQ(out.states[0], 1);
}

// After clear, or a change of the voice count, every slot is free and the
// sounding tracks start again on the first slots. A slot that was sounding
// and gets no track releases with its last values and then turns off, as
// when its track ends: nothing is left sounding that no track carries, and
// a partial that goes on is not heard twice.
TEST_P(VoiceClients, ASoundingSlotLeftWithoutATrackAfterInitReleases)
{
    struct Case
    {
        const char* name;
        std::int64_t voicesBefore; // 2: clear; 3: the voice count drops to 2
    };
    for (const Case c : {Case{"clear", 2}, Case{"fewer voices", 3}})
    {
        SCOPED_TRACE(c.name);
        auto h = make(3);
        h->setNumVoices(c.voicesBefore, 3);
        for (int f = 0; f < 2; ++f)
            h->run({100, 200, 300}, {0.5, 0.5, 0.5});
        if (c.voicesBefore == 2)
            h->clear();
        else
            h->setNumVoices(2, 3);
        FrameOutput out = h->run({100}, {0.5});
        EXPECT_EQ(out.states, (std::vector<double>{1, 3}));
        EXPECT_EQ(out.freqs, (std::vector<double>{100, 200}));
        EXPECT_EQ(h->run({100}, {0.5}).states, (std::vector<double>{2, 0}));
        // In silence the partial's voice ends too (the keeper holds it over
        // its gap first), and nothing sounds again.
        for (int f = 0; f < 5; ++f)
            out = h->run({}, {});
        EXPECT_EQ(out.states, (std::vector<double>{0, 0}));
    }
}

TEST_P(VoiceClients, ClearTurnsAKeptReleaseOff)
{
    auto h = make(2);
    h->withoutKeeperRules();
    h->run({100, 200}, {0.5, 0.5});
    const FrameOutput released = h->run({100}, {0.5});
    ASSERT_EQ(released.states, (std::vector<double>{2, 3}));
    h->clear();
    const FrameOutput out = h->run({100}, {0.5});
    EXPECT_EQ(out.states, (std::vector<double>{1, 0}));
    EXPECT_EQ(out.freqs[1], 200);
}

TEST_P(VoiceClients, FewerVoicesRestartTracksOnTheFirstSlots)
{
    auto h = make(8);
    const std::vector<double> freqs{100, 200, 300, 400, 500, 600};
    const std::vector<double> mags(6, 0.5);
    h->run(freqs, mags);
    h->run(freqs, mags);
    h->setNumVoices(4, 8);
    const FrameOutput out = h->run(freqs, mags);
    expectSlots(out, {100, 200, 300, 400}, {0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1});
    EXPECT_EQ(h->bank().slots().size(), 4u);
    EXPECT_EQ(h->controlChannelsOutSize(), 4);
}

TEST_P(VoiceClients, ReplacedClientStartsLikeTheFirstFrame)
{
    auto h = make(2);
    h->run({100, 200}, {0.5, 0.5});
    h->run({100, 200}, {0.5, 0.5});

    h->replaceClient();
    const FrameOutput out = h->run({100, 200}, {0.5, 0.5});
    EXPECT_EQ(out.states, (std::vector<double>{1, 1}));
    EXPECT_EQ(h->bank().slots()[0].trackId, 1); // track numbers start over

    // And it keeps working frame after frame.
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(h->run({100, 200}, {0.5, 0.5}).states, (std::vector<double>{2, 2}));
}

// A voice count no container can hold fails before anything changes: the
// slots and queues stay as they were and the next frame goes on from them.
TEST_P(VoiceClients, FailedInitLeavesTheSlotsAsTheyWere)
{
    auto h = make(3);
    h->run({100, 200}, {0.5, 0.5});
    const auto queue = [&h]
    {
        std::vector<std::int64_t> slots;
        for (std::size_t i = 0; i < h->bank().freeVoices().size(); ++i)
            slots.push_back(h->bank().freeVoices()[i]);
        return slots;
    };
    const std::vector<std::int64_t> freeBefore = queue();
    const auto activeBefore = h->bank().activeVoices();

    EXPECT_THROW(h->init(std::int64_t{1} << 62), std::length_error);
    EXPECT_EQ(queue(), freeBefore);
    EXPECT_EQ(h->bank().activeVoices(), activeBefore);
    EXPECT_EQ(h->bank().slots().size(), 3u);
    EXPECT_EQ(h->run({100, 200}, {0.5, 0.5}).states, (std::vector<double>{2, 2, 0}));
}

// Invariants of every frame of a long random run: every slot active or
// free, once; no track on two slots; a track that sounds on in sustain
// stays on its slot; the outputs cover exactly the slots.
TEST_P(VoiceClients, RandomRunKeepsSlotInvariants)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    const std::vector<std::int64_t> priorities = GetParam() == VoiceObject::Allocator
                                                     ? std::vector<std::int64_t>{0, 1}
                                                     : std::vector<std::int64_t>{0, 1, 2};
    for (const std::int64_t priority : priorities)
    {
        auto h = make(6);
        h->setPriority(priority);
        h->setMinTrackLen(2);
        std::vector<double> partials{110, 220, 330, 440, 550, 660, 770, 880, 990, 1100};
        std::map<std::int64_t, std::int64_t> previousSlotOfTrack;
        for (int frame = 0; frame < 400; ++frame)
        {
            SCOPED_TRACE(::testing::Message() << "priority " << priority << " frame " << frame);
            std::vector<double> freqs, mags;
            for (double& p : partials)
            {
                p *= 1.0 + (unit(rng) - 0.5) * 0.002;
                if (unit(rng) < 0.9)
                {
                    freqs.push_back(p);
                    mags.push_back(0.01 + unit(rng));
                }
            }
            if (frame % 50 == 49)
                h->setNumVoices(1 + static_cast<std::int64_t>(unit(rng) * 6), 6);
            if (frame % 70 == 69)
                h->clear();

            const FrameOutput out = h->run(freqs, mags);
            const VoiceBank& bank = h->bank();
            const std::int64_t n = h->numVoices();
            ASSERT_EQ(static_cast<std::int64_t>(bank.slots().size()), n);
            ASSERT_EQ(static_cast<std::int64_t>(out.states.size()), n);
            EXPECT_FALSE(out.wroteBeyondSlots);

            std::multiset<std::int64_t> seen(bank.activeVoices().begin(),
                                             bank.activeVoices().end());
            for (std::size_t i = 0; i < bank.freeVoices().size(); ++i)
                seen.insert(bank.freeVoices()[i]);
            ASSERT_EQ(static_cast<std::int64_t>(seen.size()), n);
            for (std::int64_t v = 0; v < n; ++v)
                EXPECT_EQ(seen.count(v), 1u) << "slot " << v;

            std::set<std::int64_t> tracks;
            std::map<std::int64_t, std::int64_t> slotOfTrack;
            for (std::int64_t v : bank.activeVoices())
            {
                const std::int64_t id = bank.slots()[static_cast<std::size_t>(v)].trackId;
                EXPECT_TRUE(tracks.insert(id).second) << "track " << id << " on two slots";
                slotOfTrack[id] = v;
                const double state = out.states[static_cast<std::size_t>(v)];
                const auto before = previousSlotOfTrack.find(id);
                if (before != previousSlotOfTrack.end() && state == 2)
                {
                    EXPECT_EQ(before->second, v) << "track " << id << " moved";
                }
            }
            for (double s : out.states)
                EXPECT_TRUE(s == 0 || s == 1 || s == 2 || s == 3 || s == 4) << s;
            previousSlotOfTrack = slotOfTrack;
        }
    }
}

} // namespace
} // namespace tarno::client
