// The keeper's rules, each on a small fixture that the voice allocator gets
// wrong: a flicker between two near-equal tracks, a contender that has to
// press for its voice, a one-frame intruder, a one-frame dropout and a
// crossing pair; a partial split into two peaks; then the third priority, the declared delay, and
// the keeper with its rules switched off against the allocator on seeded scenes.

#include "VoiceClientHarness.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace tarno::client::voicekeeper
{
namespace
{

using testing::AllocatorHarness;
using testing::KeeperHarness;
using Frame = testing::FrameOutput;

constexpr double kOff = 0, kAttack = 1, kSustain = 2, kRelease = 3, kRetrigger = 4;

double fromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

bool sounding(double state)
{
    return state == kAttack || state == kSustain || state == kRetrigger;
}

struct Peaks
{
    std::vector<double> freqs, mags;
};

// Two tracks of one voice that trade the lead by 0.3 dB every frame.
std::vector<Peaks> flicker(double freqA, double freqB, int frames)
{
    std::vector<Peaks> scene;
    const double quiet = 0.5 * fromDb(-0.3);
    for (int f = 0; f < frames; ++f)
        scene.push_back(f % 2 == 0 ? Peaks{{freqA, freqB}, {0.5, quiet}}
                                   : Peaks{{freqA, freqB}, {quiet, 0.5}});
    return scene;
}

TEST(VoiceKeeperHysteresis, TwoTracksANearlyEqualLevelDoNotSwapTheVoice)
{
    struct Case
    {
        std::int64_t priority;
        double freqA, freqB;
    };
    // Far enough apart that each peak can only continue its own track; for
    // the perceived order, frequencies the weighting ranks nearly alike.
    for (const Case& c :
         {Case{kLoudestMagnitude, 440.0, 1320.0}, Case{kLoudestPerceived, 1000.0, 1100.0}})
    {
        SCOPED_TRACE(::testing::Message() << "priority " << c.priority);
        const auto scene = flicker(c.freqA, c.freqB, 12);

        if (c.priority == kLoudestMagnitude)
        {
            AllocatorHarness allocator(1);
            allocator.view().set<voiceallocator::kPrioritisedVoices>(kLoudestMagnitude);
            int retriggers = 0;
            for (const Peaks& p : scene)
                retriggers += allocator.run(p.freqs, p.mags).states[0] == kRetrigger;
            EXPECT_EQ(retriggers, 11) << "the fixture shows the allocator's flicker";
        }

        KeeperHarness keeper(1);
        keeper.view().set<kPrioritisedVoices>(c.priority);
        const double first = keeper.run(scene[0].freqs, scene[0].mags).freqs[0];
        for (std::size_t f = 1; f < scene.size(); ++f)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            const Frame out = keeper.run(scene[f].freqs, scene[f].mags);
            EXPECT_EQ(out.states[0], kSustain);
            EXPECT_EQ(out.freqs[0], first);
        }
    }
}

// An incumbent at 440 Hz, then a 5 kHz partial at 0 dB on the second voice
// beside a contender at 1500 Hz 3 dB below the incumbent (unless it is
// new in frame 1), then from frame 1 on the contender `lead` dB louder in
// each frame than the incumbent: the contender takes the incumbent's voice
// (a Retrigger) in the frame given. Within 25 dB of the loudest track it
// does so as soon as it leads by the margin; further down it needs half a
// dB more lead for every dB below that, for hold frames in a row, unless
// it is an onset, ahead by 10 dB and as much more, or in its first frame.
// From its fifth frame on (settled) it needs a third more margin, and
// takes a voice at once only within 20 dB of the loudest track.
TEST(VoiceKeeperHysteresis, AContenderTakesAVoiceByItsLeadItsDepthAndHold)
{
    constexpr int kNever = -1;
    struct Case
    {
        const char* what;
        std::int64_t hold;
        double marginDb, incumbentDb;
        std::vector<double> leadDb; // frames 1, 2, ...
        int takeover;
        bool newInFrame1 = false;
    };
    const auto steady = [](double db) { return std::vector<double>(10, db); };
    const std::vector<Case> cases{
        {"loud, ahead by the margin", 3, 3.0, -20.0, steady(3.1), 1},
        {"loud, short of the margin", 3, 3.0, -20.0, steady(2.9), kNever},
        {"loud, no margin", 3, 0.0, -20.0, steady(0.5), 1},
        // At -31 dB, 6 dB below the band: a margin of 6 dB.
        {"quiet, hold 3", 3, 3.0, -40.0, steady(9.0), 3},
        {"quiet, hold 1", 1, 3.0, -40.0, steady(9.0), 1},
        {"quiet, hold 5", 5, 3.0, -40.0, steady(9.0), 5},
        // At -34 dB a margin of 7.5 dB.
        {"quiet, short of its margin", 3, 3.0, -40.0, steady(6.0), kNever},
        // Behind in frame 3: the count starts again.
        {"quiet, behind once", 3, 3.0, -40.0, {9, 9, -6, 9, 9, 9, 9, 9}, 6},
        // Not behind, but short of the margin, in frame 2.
        {"quiet, short once", 3, 3.0, -40.0, {9, 6, 9, 9, 9, 9}, 5},
        // At -29 dB an onset needs 12 dB; at -34 dB, 14.5.
        {"quiet onset", 3, 3.0, -45.0, steady(16.0), 1},
        {"quiet, short of an onset", 5, 3.0, -45.0, steady(11.0), 5},
        // No margin and no hold: no rule at any depth, as in the allocator.
        {"quiet, no margin, hold 1", 1, 0.0, -60.0, steady(0.5), 1},
        // A new partial: in its first frame at once, later by the hold.
        {"quiet, new", 3, 3.0, -40.0, steady(9.0), 1, true},
        {"quiet, new but short of its margin", 3, 3.0, -40.0, steady(6.0), kNever, true},
        {"quiet, new but behind at first", 3, 3.0, -40.0, {-6, 9, 9, 9, 9}, 4, true},
        // Settled from frame 5: 4 dB of margin in the band, 8 dB at -31 dB.
        {"loud, settled, short of a third more",
         3,
         3.0,
         -20.0,
         {-6, -6, -6, -6, 3.5, 3.5, 3.5},
         kNever},
        {"loud, settled, a third more", 3, 3.0, -20.0, {-6, -6, -6, -6, 4.5, 4.5}, 5},
        {"loud, young, ahead by the margin", 3, 3.0, -20.0, {-6, -6, -6, 3.5, 3.5}, 4},
        {"quiet, settled, short of a third more",
         3,
         3.0,
         -40.0,
         {-6, -6, -6, -6, 7.5, 7.5, 7.5, 7.5},
         kNever},
        {"quiet, settled, a third more", 3, 3.0, -40.0, {-6, -6, -6, -6, 8.5, 8.5, 8.5, 8.5}, 7},
        // 21.5 dB below the loudest: at once while young, by the hold once
        // settled (its band is 20 dB deep).
        {"loud, young, 21.5 dB down", 3, 3.0, -26.0, steady(4.5), 1},
        {"loud, settled, 21.5 dB down", 3, 3.0, -26.0, {-3, -3, -3, -3, 4.5, 4.5, 4.5, 4.5}, 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KeeperHarness keeper(2);
        keeper.view().set<kPrioritisedVoices>(kLoudestMagnitude);
        keeper.view().set<kHold>(c.hold);
        keeper.view().set<kMargin>(c.marginDb);
        // Quiet peaks are born beside the loud one.
        keeper.view().set<kBirthLowThreshold>(-100.0);
        keeper.view().set<kBirthHighThreshold>(-100.0);
        const double incumbent = fromDb(c.incumbentDb);
        ASSERT_EQ(keeper.run({440.0}, {incumbent}).freqs[0], 440.0);
        const Frame both = c.newInFrame1 ? keeper.run({5000.0, 440.0}, {1.0, incumbent})
                                         : keeper.run({5000.0, 440.0, 1500.0},
                                                      {1.0, incumbent, incumbent * fromDb(-3.0)});
        ASSERT_EQ(both.freqs, (std::vector<double>{440.0, 5000.0}));
        for (std::size_t i = 0; i < c.leadDb.size(); ++i)
        {
            const int f = static_cast<int>(i) + 1;
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            const Frame out = keeper.run({5000.0, 440.0, 1500.0},
                                         {1.0, incumbent, incumbent * fromDb(c.leadDb[i])});
            const bool taken = c.takeover != kNever && f >= c.takeover;
            EXPECT_EQ(out.freqs[0], taken ? 1500.0 : 440.0);
            EXPECT_EQ(out.states[0], f == c.takeover ? kRetrigger : kSustain);
        }
    }
}

// Under the allocator's default order a one-frame peak 24 dB down, below the steady
// partial in frequency, takes the allocator's only voice twice over.
TEST(VoiceKeeperHysteresis, AOneFrameIntruderDoesNotEvictASteadyPartial)
{
    auto frameAt = [](int f) {
        return f == 4 ? Peaks{{880.0, 220.0}, {0.5, 0.5 * fromDb(-24.0)}} : Peaks{{880.0}, {0.5}};
    };

    AllocatorHarness allocator(1);
    std::vector<double> allocatorFreqs;
    for (int f = 0; f < 8; ++f)
        allocatorFreqs.push_back(allocator.run(frameAt(f).freqs, frameAt(f).mags).freqs[0]);
    EXPECT_EQ(allocatorFreqs[4], 220.0) << "the fixture shows the allocator's eviction";

    KeeperHarness keeper(1);
    keeper.view().set<kPrioritisedVoices>(kLowestFrequency);
    for (int f = 0; f < 8; ++f)
    {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        const Frame out = keeper.run(frameAt(f).freqs, frameAt(f).mags);
        EXPECT_EQ(out.freqs[0], 880.0);
        EXPECT_EQ(out.states[0], f == 0 ? kAttack : kSustain);
    }
}

// A partial at 440 Hz, 0.5, missing from frame 3 for `dropout` frames. A
// held frame shows the last frequency, its level `fade` dB down: 12 dB a
// frame when nothing could hide the partial, none while a peak as loud
// lies within the tracking reach (a partial at 480 Hz on the other voice),
// and the tracker's 6 dB where the report lags far enough to see the
// partial come back.
TEST(VoiceKeeperGap, AShortDropoutKeepsTheVoiceAndItsState)
{
    struct Case
    {
        std::int64_t gap;
        int dropout;
        std::int64_t minTrackLen;
        bool neighbour;
        std::vector<double> states;
        std::vector<double> fadeDb;
    };
    const std::vector<Case> cases{
        {2, 1, 1, false, {1, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 12, 0, 0, 0, 0}},
        {2, 2, 1, false, {1, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 12, 24, 0, 0, 0}},
        {2, 2, 1, true, {1, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Longer than the gap: released once the gap is over, with the held
        // values, and the partial's return is a new attack.
        {1, 2, 1, false, {1, 2, 2, 2, 3, 1, 2, 2}, {0, 0, 0, 12, 12, 0, 0, 0}},
        // No gap: the allocator's release and attack.
        {0, 1, 1, false, {1, 2, 2, 3, 1, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
        // Delayed voices see the dropout minTrackLen - 1 frames later.
        {2, 1, 3, false, {0, 0, 1, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 6, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "gap " << c.gap << " dropout " << c.dropout << " minTrackLen "
                     << c.minTrackLen << " neighbour " << c.neighbour);
        KeeperHarness keeper(c.neighbour ? 2 : 1);
        keeper.view().set<kGap>(c.gap);
        keeper.view().set<kMinTrackLen>(c.minTrackLen);
        for (std::size_t f = 0; f < c.states.size(); ++f)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            const bool missing = f >= 3 && f < 3 + static_cast<std::size_t>(c.dropout);
            std::vector<double> freqs, mags;
            if (!missing)
            {
                freqs.push_back(440.0 + 0.1 * static_cast<double>(f));
                mags.push_back(0.5);
            }
            if (c.neighbour)
            {
                freqs.push_back(480.0);
                mags.push_back(0.5);
            }
            const Frame out = keeper.run(freqs, mags);
            EXPECT_EQ(out.states[0], c.states[f]);
            if (c.states[f] != kOff)
            {
                EXPECT_NEAR(out.freqs[0], 440.0, 1.0);
                EXPECT_NEAR(out.mags[0], 0.5 * fromDb(-c.fadeDb[f]), 1e-12);
            }
        }
    }
}

// The gap has a ceiling: a voice waits out at most 64 silent frames, then
// releases, whatever gap was asked for.
TEST(VoiceKeeperGap, AGapBeyondItsCeilingStopsThere)
{
    KeeperHarness keeper(1);
    Result report;
    keeper.view().set<kGap>(1000000, &report);
    EXPECT_EQ(keeper.view().get<kGap>(), kMaxGap);
    EXPECT_EQ(report.message(), "gap value (1000000) above absolute maximum (64)");
    keeper.run({440.0}, {0.5});
    for (int f = 0; f < kMaxGap; ++f)
        ASSERT_EQ(keeper.run({}, {}).states[0], kSustain) << "held frame " << f;
    EXPECT_EQ(keeper.run({}, {}).states[0], kRelease);
}

// A held voice is continued only by a track within the tracker's reach of
// its last peak; anything else starts afresh once the gap is over.
TEST(VoiceKeeperGap, OnlyAPeakWithinReachContinuesAHeldVoice)
{
    KeeperHarness keeper(2);
    keeper.run({440.0}, {0.5});
    keeper.run({}, {});
    const Frame out = keeper.run({1440.0}, {0.5});
    EXPECT_EQ(out.freqs[0], 440.0) << "still held";
    EXPECT_EQ(out.states[0], kSustain);
    EXPECT_EQ(out.freqs[1], 1440.0);
    EXPECT_EQ(out.states[1], kAttack);
}

// A held voice has no continuing track to protect: with every voice taken,
// in the level orders a contender ahead of the level the held voice shows
// by the margin takes it at once (a weak onset peak must not delay the
// note), while one that is not leaves it to the partial's return.
TEST(VoiceKeeperGap, AHeldVoiceYieldsOnlyToAContenderAheadOfItsPartial)
{
    struct Case
    {
        const char* name;
        std::vector<std::int64_t> priorities;
        std::vector<Peaks> frames;
        std::vector<double> freqs, states;
        std::int64_t minTrackLen = 1;
    };
    const std::vector<Case> cases{
        // 440 Hz at -30 dB, then a note 24 dB louder: too far to continue it.
        {"weak onset",
         {kLoudestMagnitude, kLoudestPerceived},
         {{{440.0}, {0.03}}, {{445.0}, {0.5}}},
         {440.0, 445.0},
         {1, 4}},
        // 440 Hz drops out for a frame, no peak near it, beside a 1500 Hz
        // contender 6 dB quieter: the held voice shows 12 dB less, and the
        // contender, within 20 dB of the loudest track, leads that by the
        // margin. When the partial comes back its slot cannot flip back to
        // it in the next frame; it takes it in the frame after.
        {"dropout beside a loud contender",
         {kLoudestMagnitude, kLoudestPerceived},
         {{{440.0, 1500.0}, {0.5, 0.25}},
          {{1500.0}, {0.25}},
          {{440.5, 1500.0}, {0.5, 0.25}},
          {{440.5, 1500.0}, {0.5, 0.25}}},
         {440.0, 1500.0, 1500.0, 440.5},
         {1, 4, 2, 4}},
        // The same beside a partial 4 dB quieter 30 Hz above, under whose
        // peak it may hide: the held voice keeps its level and its slot.
        {"dropout under a peak",
         {kLoudestMagnitude},
         {{{440.0, 470.0, 1500.0}, {0.5, 0.32, 0.25}},
          {{470.0, 1500.0}, {0.32, 0.25}},
          {{440.5, 470.0, 1500.0}, {0.5, 0.32, 0.25}}},
         {440.0, 440.0, 440.5},
         {1, 2, 2}},
        // The same, delayed by minTrackLen 3, longer than the gap: the weak
        // track is known to be held when its held frames are reported.
        {"weak onset, delayed",
         {kLoudestMagnitude, kLoudestPerceived},
         {{{440.0}, {0.03}},
          {{440.0}, {0.03}},
          {{440.0}, {0.03}},
          {{445.0}, {0.5}},
          {{445.0}, {0.5}},
          {{445.0}, {0.5}},
          {{445.0}, {0.5}}},
         {0.0, 0.0, 440.0, 440.0, 440.0, 445.0, 445.0},
         {0, 0, 1, 2, 2, 4, 2},
         3},
        // In frequency order a one-frame peak below the held partial does not
        // take its voice: that would be a flip, 880, 220, 880.
        {"intruder in the gap",
         {kLowestFrequency},
         {{{880.0}, {0.5}}, {{220.0}, {0.5}}, {{880.5}, {0.5}}},
         {880.0, 880.0, 880.5},
         {1, 2, 2}},
    };
    for (const Case& c : cases)
        for (const std::int64_t priority : c.priorities)
        {
            SCOPED_TRACE(::testing::Message() << c.name << ", priority " << priority);
            KeeperHarness keeper(1);
            keeper.view().set<kPrioritisedVoices>(priority);
            keeper.view().set<kMinTrackLen>(c.minTrackLen);
            for (std::size_t f = 0; f < c.frames.size(); ++f)
            {
                const Frame out = keeper.run(c.frames[f].freqs, c.frames[f].mags);
                EXPECT_EQ(out.freqs[0], c.freqs[f]) << "frame " << f;
                EXPECT_EQ(out.states[0], c.states[f]) << "frame " << f;
            }
        }
}

// A voice on 440 Hz for three frames, two slots; from frame 3 the partial
// goes on at 441 Hz and at `after`, too far in level for the tracker to
// continue its track, so a new track of the same pitch takes over.
TEST(VoiceKeeperGap, APartialsNewTrackInheritsItsVoice)
{
    struct Case
    {
        const char* name;
        double before, after;
        std::int64_t gap;
        // Frames 3 and 4, slot 0 then slot 1.
        double states[2][2];
    };
    for (const Case& c : {
             // Quieter: the voice goes on, no new attack.
             Case{"quieter", 0.5, 0.05, 2, {{kSustain, kOff}, {kSustain, kOff}}},
             // Louder by more than the tracking range: a new attack at the
             // same pitch, on the same slot.
             Case{"louder", 0.05, 0.5, 2, {{kRetrigger, kOff}, {kSustain, kOff}}},
             // Without gap bridging: a release, and an attack on another slot.
             Case{"quieter, no gap", 0.5, 0.05, 0, {{kRelease, kAttack}, {kOff, kSustain}}},
         })
    {
        SCOPED_TRACE(c.name);
        KeeperHarness keeper(2);
        keeper.view().set<kGap>(c.gap);
        for (int f = 0; f < 5; ++f)
        {
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            const Frame out =
                f < 3 ? keeper.run({440.0}, {c.before}) : keeper.run({441.0}, {c.after});
            for (std::size_t v = 0; v < 2; ++v)
            {
                const double state = f < 3 ? (v == 1   ? kOff
                                              : f == 0 ? kAttack
                                                       : kSustain)
                                           : c.states[f - 3][v];
                EXPECT_EQ(out.states[v], state) << "slot " << v;
                if (sounding(state))
                {
                    EXPECT_EQ(out.freqs[v], f < 3 ? 440.0 : 441.0) << "slot " << v;
                }
            }
        }
    }
}

// A one-frame onset 20 dB above the only voice's partial takes its voice at
// once and leaves again; the partial goes on throughout. Taking the voice
// straight back would be a flip, 440, 1500, 440 in consecutive frames: with
// hold > 1 the voice rests a frame instead.
TEST(VoiceKeeperHysteresis, AVoiceDoesNotFlipBackInTheNextFrame)
{
    struct Case
    {
        std::int64_t hold;
        std::vector<double> states, freqs;
    };
    for (const Case& c : {
             Case{3, {1, 2, 2, 4, 3, 1, 2}, {440, 440, 440, 1500, 1500, 440, 440}},
             // hold 1 has no hysteresis, as the allocator has none.
             Case{1, {1, 2, 2, 4, 4, 2, 2}, {440, 440, 440, 1500, 440, 440, 440}},
         })
    {
        SCOPED_TRACE(::testing::Message() << "hold " << c.hold);
        KeeperHarness keeper(1);
        keeper.view().set<kPrioritisedVoices>(kLoudestMagnitude);
        keeper.view().set<kHold>(c.hold);
        keeper.view().set<kGap>(0);
        for (std::size_t f = 0; f < c.states.size(); ++f)
        {
            const Frame out =
                f == 3 ? keeper.run({440.0, 1500.0}, {0.05, 0.5}) : keeper.run({440.0}, {0.05});
            EXPECT_EQ(out.states[0], c.states[f]) << "frame " << f;
            EXPECT_EQ(out.freqs[0], c.freqs[f]) << "frame " << f;
        }
    }
}

// A voice on 440 Hz; a clear (or a new voice count) frees its slot while
// it sounds, and in that frame a louder 1500 Hz partial starts on it (an
// attack, as after every clear). In the next frame the 440 Hz partial leads
// by 6 dB, near the loudest, and would take the slot straight back: 440,
// 1500, 440 in consecutive frames. It waits a frame instead.
TEST(VoiceKeeperHysteresis, AFreedSlotThatStillSoundsDoesNotFlipBack)
{
    for (const bool voiceCount : {false, true})
    {
        SCOPED_TRACE(voiceCount ? "a new voice count" : "clear");
        KeeperHarness keeper(2);
        keeper.view().set<kNumVoices>(LongRuntimeMaxParam(voiceCount ? 2 : 1, 2));
        for (int f = 0; f < 3; ++f)
            ASSERT_EQ(keeper.run({440.0}, {0.3}).freqs[0], 440.0);
        if (voiceCount)
            keeper.view().set<kNumVoices>(LongRuntimeMaxParam(1, 2));
        else
            keeper.client().clear();
        const std::vector<Peaks> frames{{{440.0, 1500.0}, {0.3, 0.5}},
                                        {{440.0, 1500.0}, {1.0, 0.5}},
                                        {{440.0, 1500.0}, {1.0, 0.5}}};
        const std::vector<double> freqs{1500.0, 1500.0, 440.0},
            states{kAttack, kSustain, kRetrigger};
        for (std::size_t f = 0; f < frames.size(); ++f)
        {
            const Frame out = keeper.run(frames[f].freqs, frames[f].mags);
            EXPECT_EQ(out.freqs[0], freqs[f]) << "frame " << f;
            EXPECT_EQ(out.states[0], states[f]) << "frame " << f;
        }
    }
}

// Two glides cross; where they meet the analysis gives one peak, so one
// track ends there and the other partial comes back as a new track.
TEST(VoiceKeeperGap, ACrossingPairKeepsBothVoicesWithoutANewAttack)
{
    auto frameAt = [](int f)
    {
        const double up = 400.0 + 20.0 * f, down = 600.0 - 20.0 * f;
        return f == 5 ? Peaks{{500.0}, {0.5}} : Peaks{{up, down}, {0.5, 0.4}};
    };
    const int frames = 11;

    AllocatorHarness allocator(2);
    int allocatorAttacks = 0;
    for (int f = 1; f < frames; ++f)
        for (double s : allocator.run(frameAt(f).freqs, frameAt(f).mags).states)
            allocatorAttacks += s == kAttack || s == kRetrigger;
    EXPECT_GT(allocatorAttacks, 0) << "the fixture shows the allocator's new attack";

    KeeperHarness keeper(2);
    std::vector<double> before;
    for (int f = 0; f < frames; ++f)
    {
        SCOPED_TRACE(::testing::Message() << "frame " << f);
        const Frame out = keeper.run(frameAt(f).freqs, frameAt(f).mags);
        for (std::size_t v = 0; v < 2; ++v)
        {
            EXPECT_EQ(out.states[v], f == 0 ? kAttack : kSustain) << "slot " << v;
            if (!before.empty())
            {
                EXPECT_LT(std::abs(out.freqs[v] - before[v]), 45.0) << "slot " << v << " jumped";
            }
        }
        before = out.freqs;
    }
}

// The sounding frequencies of a frame, in order.
std::multiset<double> soundingFreqs(const Frame& out)
{
    std::multiset<double> freqs;
    for (std::size_t v = 0; v < out.states.size(); ++v)
        if (sounding(out.states[v]))
            freqs.insert(out.freqs[v]);
    return freqs;
}

// A 440 Hz partial at -15 dB drops out beside a 5 kHz partial at 0 dB on
// the other voice, no peak near it: its held voice shows -27 dB. A 1500 Hz
// contender within 20 dB of the loudest track takes it at once; one
// further down, which leads only the faded level, leaves it to the
// partial's return (the held voice stands at its last level against it).
TEST(VoiceKeeperGap, AFadedHeldVoiceYieldsOnlyToAContenderNearTheLoudest)
{
    for (const double contenderDb : {-19.0, -21.5})
    {
        SCOPED_TRACE(::testing::Message() << "contender at " << contenderDb << " dB");
        KeeperHarness keeper(2);
        keeper.view().set<kPrioritisedVoices>(kLoudestMagnitude);
        keeper.view().set<kBirthLowThreshold>(-100.0);
        keeper.view().set<kBirthHighThreshold>(-100.0);
        const double partial = fromDb(-15.0);
        const double contender = fromDb(contenderDb);
        const Frame first = keeper.run({5000.0, 440.0, 1500.0}, {1.0, partial, contender});
        ASSERT_EQ(soundingFreqs(first), (std::multiset<double>{440.0, 5000.0}));
        const Frame gap = keeper.run({5000.0, 1500.0}, {1.0, contender});
        const bool taken = contenderDb > -20.0;
        EXPECT_EQ(soundingFreqs(gap), (std::multiset<double>{taken ? 1500.0 : 440.0, 5000.0}));
        for (std::size_t v = 0; v < gap.states.size(); ++v)
            if (gap.freqs[v] != 5000.0)
                EXPECT_EQ(gap.states[v], taken ? kRetrigger : kSustain);
    }
}

// One partial that the analysis splits into two peaks a fifth of a
// semitone apart for a frame, then joins again, beside a second partial.
// While tracks wait for voices, the weaker peak of the pair is no partial
// of its own: the second partial sounds instead, and where the peaks join
// both voices go on. With a voice for every track, every track sounds.
TEST(VoiceKeeperTwins, APartialSplitInTwoTakesOneVoice)
{
    struct Case
    {
        const char* name;
        std::int64_t voices, gap;
        std::multiset<double> split; // sounding in the split frame
        bool joinedGoesOn;           // every voice sustains where the peaks join
    };
    for (const Case& c : {
             Case{"two voices", 2, 2, {1000.0, 2000.0}, true},
             // The twin's track is held where the peaks join.
             Case{"a voice each", 3, 2, {1000.0, 1010.0, 2000.0}, true},
             // Without gap bridging the rule is off: the twin takes the
             // second voice and loses it where the peaks join.
             Case{"two voices, no gap", 2, 0, {1000.0, 1010.0}, false},
         })
    {
        SCOPED_TRACE(c.name);
        KeeperHarness keeper(c.voices);
        keeper.view().set<kGap>(c.gap);
        const Frame split = keeper.run({1000.0, 1010.0, 2000.0}, {0.5, 0.4, 0.2});
        EXPECT_EQ(soundingFreqs(split), c.split);
        const Frame joined = keeper.run({1005.0, 2000.0}, {0.6, 0.2});
        bool allGoOn = true;
        for (std::size_t v = 0; v < joined.states.size(); ++v)
            if (sounding(split.states[v]))
                allGoOn = allGoOn && joined.states[v] == kSustain;
        EXPECT_EQ(allGoOn, c.joinedGoesOn);
    }
}

// Two voices on 1000 and 3000 Hz; from frame 1 a weak second peak of the
// 1000 Hz partial at 1015 Hz grows, and in frame 3 it is the louder. The
// voice follows the stronger peak, in sustain, and the 3000 Hz partial
// keeps its voice. Without the rules the voice stays on the weaker peak and
// the stronger one, ahead of the 3000 Hz partial, takes that one's voice
// once it has pressed for hold frames.
TEST(VoiceKeeperTwins, AVoiceFollowsTheStrongerPeakOfItsPartial)
{
    for (const std::int64_t gap : {2, 0})
    {
        SCOPED_TRACE(::testing::Message() << "gap " << gap);
        KeeperHarness keeper(2);
        keeper.view().set<kGap>(gap);
        keeper.run({1000.0, 3000.0}, {0.5, 0.3});
        keeper.run({1000.0, 1015.0, 3000.0}, {0.45, 0.1, 0.3});
        keeper.run({1000.0, 1015.0, 3000.0}, {0.4, 0.2, 0.3});
        Frame out = keeper.run({1000.0, 1015.0, 3000.0}, {0.35, 0.7, 0.3});
        EXPECT_EQ(out.freqs[0], gap > 0 ? 1015.0 : 1000.0);
        EXPECT_EQ(out.states[0], kSustain);
        for (int f = 4; f < 7; ++f)
            out = keeper.run({1000.0, 1015.0, 3000.0}, {0.35, 0.7, 0.3});
        if (gap > 0)
        {
            EXPECT_EQ(out.freqs[1], 3000.0);
            EXPECT_EQ(out.states[1], kSustain);
        }
        else
        {
            EXPECT_NE(out.freqs[1], 3000.0) << "the fixture shows two voices on one partial";
        }
    }
}

// The contour at 40 phon, as the standard tabulates it (dB, to 0.01), and
// between its frequencies and beyond them.
TEST(VoiceKeeperPriority, TheWeightingFollowsTheEqualLoudnessContour)
{
    struct Case
    {
        std::size_t point;
        double levelDb;
    };
    const EqualLoudness at40(40.0);
    for (const Case& c :
         {Case{0, 99.85}, Case{7, 64.37}, Case{17, 40.01}, Case{23, 36.65}, Case{28, 51.49}})
    {
        SCOPED_TRACE(c.point);
        EXPECT_NEAR(at40.contourDb(c.point), c.levelDb, 0.01);
    }
    EXPECT_NEAR(at40.weightDb(1000.0), 0.0, 1e-12);
    EXPECT_NEAR(at40.weightDb(100.0), 40.01 - 64.37, 0.01);
    // Halfway between 100 and 125 Hz in log frequency, and beyond the ends.
    EXPECT_NEAR(at40.weightDb(std::sqrt(100.0 * 125.0)),
                0.5 * (at40.weightDb(100.0) + at40.weightDb(125.0)), 1e-12);
    EXPECT_EQ(at40.weightDb(10.0), at40.weightDb(20.0));
    EXPECT_EQ(at40.weightDb(18000.0), at40.weightDb(12500.0));
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, -100.0, inf, std::nan("")})
        EXPECT_EQ(at40.weightDb(bad), -inf) << bad;

    // Louder listening flattens the bass; levels beyond the standard's
    // range are held at its ends.
    const EqualLoudness at80(80.0);
    EXPECT_NEAR(at80.weightDb(100.0), -12.47, 0.01);
    EXPECT_EQ(EqualLoudness(200.0).level(), EqualLoudness::kMaxPhon);
    EXPECT_EQ(EqualLoudness(0.0).level(), EqualLoudness::kMinPhon);
}

// Four partials on two voices: 80 Hz at 0 dB, 3000 Hz at -4, 1000 Hz at -8
// and 200 Hz at -6. Weighted by hearing at 80 phon (-15, +3, 0 and -6 dB),
// the 3 kHz and 1 kHz partials are the loudest, and the low ones the
// quietest.
TEST(VoiceKeeperPriority, EachOrderVoicesItsOwnFirstTracks)
{
    struct Case
    {
        std::int64_t priority;
        std::vector<double> voiced;
    };
    const Peaks peaks{{80.0, 3000.0, 1000.0, 200.0},
                      {1.0, fromDb(-4.0), fromDb(-8.0), fromDb(-6.0)}};
    for (const Case& c :
         {Case{kLowestFrequency, {80.0, 200.0}}, Case{kLoudestMagnitude, {80.0, 3000.0}},
          Case{kLoudestPerceived, {3000.0, 1000.0}}})
    {
        SCOPED_TRACE(::testing::Message() << "priority " << c.priority);
        KeeperHarness keeper(2);
        keeper.view().set<kPrioritisedVoices>(c.priority);
        for (int f = 0; f < 5; ++f)
            EXPECT_EQ(keeper.run(peaks.freqs, peaks.mags).freqs, c.voiced);
    }
}

// One voice for 100 Hz at 0 dB and 1 kHz at -15 dB. Heard at 40 phon the
// bass weighs -24 dB and loses; at 80 phon -12 dB and wins, as it does
// loudest first, the default order.
TEST(VoiceKeeperPriority, TheListeningLevelDecidesWhetherTheBassIsHeard)
{
    struct Case
    {
        std::int64_t priority;
        double phon, voicedHz;
    };
    for (const Case& c :
         {Case{kLoudestPerceived, 40.0, 1000.0}, Case{kLoudestPerceived, 80.0, 100.0},
          Case{kLoudestMagnitude, 40.0, 100.0}})
    {
        SCOPED_TRACE(::testing::Message()
                     << "priority " << c.priority << ", " << c.phon << " phon");
        KeeperHarness keeper(1);
        keeper.view().set<kPrioritisedVoices>(c.priority);
        keeper.view().set<kPhon>(c.phon);
        EXPECT_EQ(keeper.run({100.0, 1000.0}, {1.0, fromDb(-15.0)}).freqs[0], c.voicedHz);
    }
    KeeperHarness keeper(1);
    EXPECT_EQ(keeper.view().get<kPrioritisedVoices>(), kLoudestMagnitude);
    Result report;
    keeper.view().set<kPhon>(100.0, &report);
    EXPECT_EQ(keeper.view().get<kPhon>(), EqualLoudness::kMaxPhon);
    EXPECT_EQ(report.message(), "phon value (100) above absolute maximum (90)");
}

TEST(VoiceKeeperDelay, TheDeclaredDelayIsHowLateAPartialIsVoiced)
{
    for (const std::int64_t minTrackLen : {1, 3, 10})
    {
        SCOPED_TRACE(::testing::Message() << "minTrackLen " << minTrackLen);
        KeeperHarness keeper(1);
        keeper.view().set<kMinTrackLen>(minTrackLen);
        const std::int64_t delay = VoiceKeeperClient::delayFrames(keeper.view());
        EXPECT_EQ(delay, minTrackLen - 1);
        for (std::int64_t f = 0; f <= delay; ++f)
            EXPECT_EQ(keeper.run({440.0}, {0.5}).states[0], f == delay ? kAttack : kOff)
                << "frame " << f;
    }
}

TEST(VoiceKeeperClear, RestartsTheReportableTracksAndForgetsPressingContenders)
{
    KeeperHarness keeper(1);
    keeper.view().set<kPrioritisedVoices>(kLoudestMagnitude);
    keeper.run({440.0}, {0.1});
    keeper.run({440.0, 1500.0}, {0.1, 0.4}); // the contender leads, 1 of 3
    keeper.run({440.0, 1500.0}, {0.1, 0.4}); // 2 of 3
    keeper.client().clear();
    // Both are free to start again: the louder one first.
    const Frame out = keeper.run({440.0, 1500.0}, {0.1, 0.4});
    EXPECT_EQ(out.freqs[0], 1500.0);
    EXPECT_EQ(out.states[0], kAttack);
}

// Partials on lanes 1 kHz apart, born, dying and drifting in level at
// random: more tracks than voices most of the time.
class LaneScene
{
  public:
    LaneScene(int lanes, std::uint64_t seed)
        : mLevels(static_cast<std::size_t>(lanes), 0.0), mRng(seed)
    {
    }

    Peaks next()
    {
        Peaks p;
        for (std::size_t lane = 0; lane < mLevels.size(); ++lane)
        {
            double& mag = mLevels[lane];
            if (mag > 0.0 && unit() < 0.05)
                mag = 0.0;
            else if (mag == 0.0 && unit() < 0.2)
                mag = 0.05 + 0.95 * unit();
            if (mag == 0.0)
                continue;
            mag = std::clamp(mag * fromDb(4.0 * (unit() - 0.5)), 0.05, 1.0);
            p.freqs.push_back(1000.0 * static_cast<double>(lane + 1) + unit());
            p.mags.push_back(mag);
        }
        return p;
    }

  private:
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(mRng); }

    std::vector<double> mLevels;
    std::mt19937_64 mRng;
};

std::set<std::int64_t> soundingTracks(const ScratchVector<algorithm::VoicePeak>& slots)
{
    std::set<std::int64_t> tracks;
    for (const auto& s : slots)
        if (sounding(s.state))
            tracks.insert(s.trackId);
    return tracks;
}

// With hold 1, margin 0 and no gap the keeper must voice exactly the tracks
// the allocator voices (its slots may differ): the voice cut is the same,
// only reached by exchanges.
TEST(VoiceKeeperOracle, WithoutItsRulesItVoicesTheAllocatorsTracks)
{
    for (const std::int64_t priority : {kLowestFrequency, kLoudestMagnitude})
        for (const std::int64_t minTrackLen : {1, 3})
        {
            const std::uint64_t seed =
                0x5eed0000u + static_cast<std::uint64_t>(priority * 10 + minTrackLen);
            SCOPED_TRACE(::testing::Message() << "priority " << priority << " minTrackLen "
                                              << minTrackLen << " seed " << seed);
            AllocatorHarness allocator(4);
            allocator.view().set<voiceallocator::kPrioritisedVoices>(priority);
            allocator.view().set<voiceallocator::kMinTrackLen>(minTrackLen);
            KeeperHarness keeper(4);
            keeper.view().set<kPrioritisedVoices>(priority);
            keeper.view().set<kMinTrackLen>(minTrackLen);
            keeper.view().set<kHold>(1);
            keeper.view().set<kMargin>(0.0);
            keeper.view().set<kGap>(0);
            LaneScene scene(12, seed);
            for (int f = 0; f < 400; ++f)
            {
                const Peaks p = scene.next();
                allocator.run(p.freqs, p.mags);
                keeper.run(p.freqs, p.mags);
                ASSERT_EQ(soundingTracks(testing::voicesOf(keeper.client())),
                          soundingTracks(testing::voicesOf(allocator.client())))
                    << "frame " << f;
            }
        }
}

// With its defaults, on the same scenes: a track on at most one slot, and a
// slot that goes on (Sustain) stays within reach of its last frequency, also
// when a new track continues it after a gap.
TEST(VoiceKeeperOracle, WithItsDefaultsSlotsStayConsistent)
{
    for (const std::int64_t priority : {kLowestFrequency, kLoudestMagnitude, kLoudestPerceived})
    {
        const std::uint64_t seed = 0xfeed0000u + static_cast<std::uint64_t>(priority);
        SCOPED_TRACE(::testing::Message() << "priority " << priority << " seed " << seed);
        KeeperHarness keeper(4);
        keeper.view().set<kPrioritisedVoices>(priority);
        LaneScene scene(12, seed);
        Frame before;
        int sustained = 0;
        for (int f = 0; f < 400; ++f)
        {
            const Peaks p = scene.next();
            const Frame out = keeper.run(p.freqs, p.mags);
            const auto& slots = testing::voicesOf(keeper.client());
            SCOPED_TRACE(::testing::Message() << "frame " << f);
            std::set<std::int64_t> tracks;
            for (std::size_t v = 0; v < slots.size(); ++v)
            {
                ASSERT_EQ(out.states[v], slots[v].state);
                ASSERT_TRUE(std::isfinite(out.freqs[v]) && std::isfinite(out.mags[v]));
                if (!sounding(slots[v].state))
                    continue;
                ASSERT_TRUE(tracks.insert(slots[v].trackId).second) << "a track on two slots";
                if (out.states[v] == kSustain)
                {
                    ++sustained;
                    ASSERT_LT(std::abs(out.freqs[v] - before.freqs[v]), 60.0) << "slot " << v;
                }
            }
            before = out;
        }
        EXPECT_GT(sustained, 400);
    }
}

} // namespace
} // namespace tarno::client::voicekeeper
