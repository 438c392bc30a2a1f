// Per-frame allocation: peaks in, three per-slot lists out.

#include "ClientHarness.hpp"
#include "HostileEntries.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace tarno::client::voiceallocator
{
namespace
{

using testing::ClientHarness;
using testing::FrameOutput;

constexpr double kMagTolerance = 1e-12;

void expectSlots(const FrameOutput& out, const std::vector<double>& freqs,
                 const std::vector<double>& mags, const std::vector<double>& states)
{
    ASSERT_EQ(out.freqs.size(), freqs.size());
    for (std::size_t i = 0; i < freqs.size(); ++i)
    {
        SCOPED_TRACE(::testing::Message() << "slot " << i);
        EXPECT_DOUBLE_EQ(out.freqs[i], freqs[i]);
        EXPECT_NEAR(out.mags[i], mags[i], kMagTolerance);
        EXPECT_EQ(out.states[i], states[i]);
    }
    EXPECT_FALSE(out.wroteBeyondSlots);
}

TEST(VoiceAllocation, WorkedRunWithTwoVoices)
{
    struct Step
    {
        std::vector<double> freqs, mags;
        std::vector<double> outFreqs, outMags, outStates;
    };
    const std::vector<Step> steps{
        {{440, 880}, {0.5, 0.25}, {440, 880}, {0.5, 0.25}, {1, 1}},
        {{441, 879, 220}, {0.5, 0.25, 0.5}, {441, 220}, {0.5, 0.5}, {2, 4}},
        {{441, 879, 220}, {0.5, 0.25, 0.5}, {441, 220}, {0.5, 0.5}, {2, 2}},
    };
    ClientHarness h(2);
    for (std::size_t frame = 0; frame < steps.size(); ++frame)
    {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        const Step& s = steps[frame];
        expectSlots(h.run(s.freqs, s.mags), s.outFreqs, s.outMags, s.outStates);
    }
    // Track numbers follow birth order: 440 was 1, 880 was 2, 220 is 3.
    EXPECT_EQ(testing::voicesOf(h.client())[0].trackId, 1);
    EXPECT_EQ(testing::voicesOf(h.client())[1].trackId, 3);
}

TEST(VoiceAllocation, FirstFrameWithoutReportableTracksSendsZeros)
{
    ClientHarness h(3);
    h.view().set<kMinTrackLen>(3);
    expectSlots(h.run({440}, {0.5}), {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
}

// Each slot keeps its delayed track for minTrackLen - 1 silent frames,
// releases for one frame with its last values, then turns off.
TEST(VoiceAllocation, SilenceAfterSoundReleasesAfterTheDelay)
{
    for (const std::int64_t minTrackLen : {1, 3})
    {
        SCOPED_TRACE(::testing::Message() << "minTrackLen " << minTrackLen);
        ClientHarness h(2);
        h.view().set<kMinTrackLen>(minTrackLen);
        const int soundFrames = 6;
        FrameOutput out;
        for (int f = 0; f < soundFrames; ++f)
            out = h.run({300.0 + f, 600.0 + f}, {0.5, 0.25});
        expectSlots(out, {300.0 + soundFrames - minTrackLen, 600.0 + soundFrames - minTrackLen},
                    {0.5, 0.25}, {2, 2});

        for (std::int64_t f = 0; f < minTrackLen - 1; ++f)
        {
            out = h.run({0, 0}, {0, 0});
            const double delayed = static_cast<double>(soundFrames - minTrackLen + 1 + f);
            expectSlots(out, {300.0 + delayed, 600.0 + delayed}, {0.5, 0.25}, {2, 2});
        }
        const double last = soundFrames - 1;
        expectSlots(h.run({0, 0}, {0, 0}), {300.0 + last, 600.0 + last}, {0.5, 0.25}, {3, 3});
        expectSlots(h.run({0, 0}, {0, 0}), {300.0 + last, 600.0 + last}, {0.5, 0.25}, {0, 0});
    }
}

TEST(VoiceAllocation, LowerNewTrackPushesOutTheHighestAndRetriggersItsSlot)
{
    ClientHarness h(2); // Lowest Frequency is the default
    expectSlots(h.run({500, 1000}, {0.5, 0.5}), {500, 1000}, {0.5, 0.5}, {1, 1});
    expectSlots(h.run({500, 1000}, {0.5, 0.5}), {500, 1000}, {0.5, 0.5}, {2, 2});
    expectSlots(h.run({500, 1000, 100}, {0.5, 0.5, 0.5}), {500, 100}, {0.5, 0.5}, {2, 4});
    expectSlots(h.run({500, 1000, 100}, {0.5, 0.5, 0.5}), {500, 100}, {0.5, 0.5}, {2, 2});
}

TEST(VoiceAllocation, NewTrackTakesAFreeSlotWhenOneIsLeft)
{
    ClientHarness h(3);
    h.run({500, 1000}, {0.5, 0.5}); // slots 0, 1; slot 2 free
    h.run({500, 1000}, {0.5, 0.5});
    // Three tracks fit, so nothing is pushed out: the new one takes slot 2.
    expectSlots(h.run({500, 1000, 100}, {0.5, 0.5, 0.5}), {500, 1000, 100}, {0.5, 0.5, 0.5},
                {2, 2, 1});
}

TEST(VoiceAllocation, LoudestMagnitudeKeepsTheLoudest)
{
    ClientHarness h(2);
    h.view().set<kPrioritisedVoices>(1);
    expectSlots(h.run({200, 400, 800}, {0.1, 0.5, 0.3}), {400, 800}, {0.5, 0.3}, {1, 1});
    // 200 Hz rises above 800 Hz: 800 releases, and with no other free slot
    // its slot retriggers with the newly loud track.
    expectSlots(h.run({200, 400, 800}, {0.4, 0.5, 0.3}), {400, 200}, {0.5, 0.4}, {2, 4});
}

TEST(VoiceAllocation, FewerVoicesRestartTracksOnTheFirstSlots)
{
    ClientHarness h(8);
    const std::vector<double> freqs{100, 200, 300, 400, 500, 600};
    const std::vector<double> mags(6, 0.5);
    h.run(freqs, mags);
    h.run(freqs, mags);
    h.view().set<kNumVoices>(LongRuntimeMaxParam(4, 8));
    const FrameOutput out = h.run(freqs, mags);
    expectSlots(out, {100, 200, 300, 400}, {0.5, 0.5, 0.5, 0.5}, {1, 1, 1, 1});
    EXPECT_EQ(testing::voicesOf(h.client()).size(), 4u);
    EXPECT_EQ(h.client().controlChannelsOutSize(), 4);
}

TEST(VoiceAllocation, ZeroInEitherListSkipsTheEntry)
{
    ClientHarness h(4);
    expectSlots(h.run({100, 0, 300, 400}, {0.5, 0.5, 0, 0.5}), {100, 400, 0, 0}, {0.5, 0.5, 0, 0},
                {1, 1, 0, 0});
}

// Each entry that is no peak is skipped on its own: beside it, the frame's
// peaks give exactly the slots they give alone, frame after frame.
TEST(VoiceAllocation, EntriesThatAreNoPeakAreSkippedOneByOne)
{
    for (const testsupport::HostileEntry& bad : testsupport::hostileEntries())
        for (const std::int64_t priority : {0, 1})
        {
            SCOPED_TRACE(::testing::Message() << bad.name << ", priority " << priority);
            ClientHarness alone(3);
            ClientHarness beside(3);
            alone.view().set<kPrioritisedVoices>(priority);
            beside.view().set<kPrioritisedVoices>(priority);
            for (int f = 0; f < 4; ++f)
            {
                const double drift = 0.5 * f;
                const FrameOutput expected =
                    alone.run({200 + drift, 500 + drift}, {0.25, 0.5 - 0.1 * f});
                const FrameOutput out = beside.run({200 + drift, bad.freqHz, 500 + drift},
                                                   {0.25, bad.mag, 0.5 - 0.1 * f});
                EXPECT_EQ(out.freqs, expected.freqs) << "frame " << f;
                EXPECT_EQ(out.mags, expected.mags) << "frame " << f;
                EXPECT_EQ(out.states, expected.states) << "frame " << f;
                EXPECT_FALSE(out.wroteBeyondSlots);
            }
        }
}

// The largest finite magnitude is a peak like any other; its level comes
// back as a finite magnitude.
TEST(VoiceAllocation, TheLargestMagnitudeComesBackFinite)
{
    ClientHarness h(2);
    const FrameOutput out = h.run({440}, {std::numeric_limits<double>::max()});
    EXPECT_EQ(out.states, (std::vector<double>{1, 0}));
    EXPECT_TRUE(std::isfinite(out.mags[0])) << out.mags[0];
}

TEST(VoiceAllocation, NanMagnitudeStaysNanAndStartsNoTrack)
{
    ClientHarness h(2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Were NaN floored to 2^-52, it would be a -313 dB peak; under a loud
    // frame it would still start no track, so test it alone: the floor would
    // make it the loudest peak of the frame and start a track.
    expectSlots(h.run({440}, {nan}), {0, 0}, {0, 0}, {0, 0});
    EXPECT_TRUE(h.client().tracker().tracks().empty());
}

// Invariants of every frame of a long random run.
TEST(VoiceAllocation, RandomRunKeepsSlotInvariants)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    for (const std::int64_t priority : {0, 1})
    {
        ClientHarness h(6);
        h.view().set<kPrioritisedVoices>(priority);
        h.view().set<kMinTrackLen>(2);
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
                h.view().set<kNumVoices>(
                    LongRuntimeMaxParam(1 + static_cast<std::int64_t>(unit(rng) * 6), 6));

            const FrameOutput out = h.run(freqs, mags);
            const auto& c = h.client();
            const std::int64_t n = h.view().get<kNumVoices>().value;
            ASSERT_EQ(static_cast<std::int64_t>(testing::voicesOf(c).size()), n);
            ASSERT_EQ(static_cast<std::int64_t>(out.states.size()), n);
            EXPECT_FALSE(out.wroteBeyondSlots);

            const std::vector<std::int64_t> freeSlots = testing::freeVoicesOf(c);
            const std::vector<std::int64_t> activeSlots = testing::activeVoicesOf(c);
            std::multiset<std::int64_t> seen(freeSlots.begin(), freeSlots.end());
            seen.insert(activeSlots.begin(), activeSlots.end());
            ASSERT_EQ(static_cast<std::int64_t>(seen.size()), n);
            for (std::int64_t v = 0; v < n; ++v)
                EXPECT_EQ(seen.count(v), 1u) << "slot " << v;

            std::set<std::int64_t> tracks;
            std::map<std::int64_t, std::int64_t> slotOfTrack;
            for (std::int64_t v : activeSlots)
            {
                const std::int64_t id = testing::voicesOf(c)[static_cast<std::size_t>(v)].trackId;
                EXPECT_TRUE(tracks.insert(id).second) << "track " << id << " on two slots";
                slotOfTrack[id] = v;
                const double state = out.states[static_cast<std::size_t>(v)];
                // A track that sounded last frame and still sounds kept its slot.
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
} // namespace tarno::client::voiceallocator
