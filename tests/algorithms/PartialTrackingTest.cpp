/*
 * Checks the partial tracker from single formulas up to whole random streams. Small tests pin the
 * birth threshold, the matching cost and the acceptance rule with worked numbers; scripted frame
 * sequences then follow tracks through birth, continuation, death, delayed report and removal. In
 * most tests a frame is processed, its report read and prune called last, and tests that leave out
 * prune do so to look at ended tracks. Behaviour that must not depend on the matcher runs once for
 * each of the two matchers. Random streams with fixed seeds compare two trackers that must stay in
 * step.
 */
#include "algorithms/PartialTracking.hpp"

#include "TrackerTestSupport.hpp"
#include "algorithms/MatchCost.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace tarno::algorithm
{
namespace
{

using testing::maxDbOf;
using testing::peaksOf;
using testing::runFrame;
using testing::sameReport;
using testing::scratchPeaks;
using testing::TrackParams;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The tracker's behaviour holds whichever matcher runs.
class PartialTrackingBothMatchers : public ::testing::TestWithParam<PartialTracking::Matcher>
{
  protected:
    // GetParam is available only inside parameterized tests, so plain TEST cases build their
    // tracker directly and run with the default matcher.
    PartialTracking makeTracker() const
    {
        PartialTracking tracker;
        tracker.setMatcher(GetParam());
        return tracker;
    }
};

// The empty prefix leaves the suite name bare, and the lambda ends each test name in Fast or
// Reference, so a failure shows which matcher it belongs to.
INSTANTIATE_TEST_SUITE_P(, PartialTrackingBothMatchers,
                         ::testing::Values(PartialTracking::Matcher::Reference,
                                           PartialTracking::Matcher::Fast),
                         [](const ::testing::TestParamInfo<PartialTracking::Matcher>& info) {
                             return info.param == PartialTracking::Matcher::Fast ? "Fast"
                                                                                 : "Reference";
                         });

// Returns null when the id was never given out or its track has been pruned. The pointer refers to
// an element of the tracker's own list, so use it before the next processFrame or prune.
const SineTrack* findTrack(const PartialTracking& tracker, std::int64_t trackId)
{
    for (const SineTrack& track : tracker.tracks())
    {
        if (track.trackId == trackId)
        {
            return &track;
        }
    }
    return nullptr;
}

TEST_P(PartialTrackingBothMatchers, FreshTracker)
{
    PartialTracking tracker = makeTracker();
    EXPECT_TRUE(tracker.tracks().empty());
    EXPECT_EQ(tracker.currentFrame(), 0);
    EXPECT_EQ(tracker.nextTrackId(), 1);
    EXPECT_EQ(tracker.magRange(), 0.0);
    EXPECT_EQ(tracker.freqRange(), 0.0);
    EXPECT_EQ(tracker.matchProb(), 0.0);
    EXPECT_EQ(tracker.magVariance(), 0.0);
    EXPECT_EQ(tracker.freqVariance(), 0.0);
    EXPECT_EQ(tracker.retainedHistoryFrames(), PartialTracking::kRetainedHistoryFrames);
    EXPECT_TRUE(tracker.getActiveVoices(TarnoDefaultAllocator()).empty());
}

// The parameterized suite sets its matcher explicitly and so cannot notice a changed default.
TEST(PartialTracking, FastMatcherIsTheDefault)
{
    const PartialTracking tracker;
    EXPECT_EQ(tracker.matcher(), PartialTracking::Matcher::Fast);
}

// Trackers and tracks move inside the client's containers without throwing.
static_assert(std::is_nothrow_move_constructible_v<PartialTracking>);
static_assert(std::is_nothrow_move_assignable_v<PartialTracking>);
static_assert(std::is_nothrow_move_constructible_v<SineTrack>);

// Expected values are rounded to two decimals, which is why the comparison allows 0.005.
struct ThresholdRow
{
    double freqHz;
    double thresholdDb;
};

// The last argument is birthLow - birthHigh = 36. At 10 kHz the threshold is 0.0075^0.5 * 36 +
// (-24 - 10 - 36) = 3.12 - 70 = -66.88 dB.
TEST(PartialTracking, BirthThresholdRowOfThePart)
{
    // birthLowThreshold -24, birthHighThreshold -60, maxDb -10.
    const ThresholdRow rows[] = {
        {0.0, -34.0},     {100.0, -34.87},   {1000.0, -41.81},
        {5000.0, -59.41}, {10000.0, -66.88}, {20000.0, -69.73},
    };
    for (const ThresholdRow& row : rows)
    {
        SCOPED_TRACE(row.freqHz);
        EXPECT_NEAR(PartialTracking::birthThresholdDb(row.freqHz, -10.0, -24.0, 36.0),
                    row.thresholdDb, 0.005);
    }
    // At 0 Hz the power is exactly 1 and the sum 36 - 70 has no rounding, so exact equality can be
    // asked for.
    EXPECT_EQ(PartialTracking::birthThresholdDb(0.0, -10.0, -24.0, 36.0), -34.0);
}

// The 500 Hz peak sits at maxDb, so the loudest level of the frame is the one the threshold was
// computed from. The second peak then lies exactly on the threshold and must not start a track.
TEST_P(PartialTrackingBothMatchers, BirthThresholdComparisonIsStrict)
{
    const TrackParams params;
    const double maxDb = 0.0;
    const double range = params.birthLow - params.birthHigh;
    const double atHz = 3000.0;
    const double thresholdDb =
        PartialTracking::birthThresholdDb(atHz, maxDb, params.birthLow, range);

    {
        PartialTracking tracker = makeTracker();
        runFrame(tracker, peaksOf({{500.0, maxDb}, {atHz, thresholdDb}}), params);
        ASSERT_EQ(tracker.tracks().size(), 1u); // only the loud one
        EXPECT_EQ(tracker.tracks()[0].peaks.back().freq, 500.0);
    }
    {
        PartialTracking tracker = makeTracker();
        // The next representable double is the smallest level that may pass, so the two blocks
        // together pin the comparison from both sides.
        const double justAbove = std::nextafter(thresholdDb, kInf);
        runFrame(tracker, peaksOf({{500.0, maxDb}, {atHz, justAbove}}), params);
        ASSERT_EQ(tracker.tracks().size(), 2u);
        EXPECT_EQ(tracker.tracks()[1].peaks.back().logMag, justAbove);
    }
}

TEST_P(PartialTrackingBothMatchers, FirstFrameNumbersTracksInInputOrder)
{
    PartialTracking tracker = makeTracker();
    // -80 dB at 2 kHz is below its threshold (about -60 dB); the others start tracks.
    runFrame(tracker, peaksOf({{880.0, -6.0}, {2000.0, -80.0}, {440.0, 0.0}, {660.0, -20.0}}));
    ASSERT_EQ(tracker.tracks().size(), 3u);
    // Neither frequency nor level is sorted in the input, so this order can come only from the
    // order of the peaks.
    const double expectedHz[] = {880.0, 440.0, 660.0};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const SineTrack& track = tracker.tracks()[i];
        EXPECT_EQ(track.trackId, static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(track.peaks.back().freq, expectedHz[i]);
        EXPECT_EQ(track.startFrame, 0);
        EXPECT_EQ(track.endFrame, -1);
        EXPECT_TRUE(track.active);
        EXPECT_TRUE(track.assigned);
        EXPECT_EQ(track.length(), 1);
    }
    // The rejected peak used up no id: three births move the next id from 1 to 4.
    EXPECT_EQ(tracker.nextTrackId(), 4);
    EXPECT_EQ(tracker.currentFrame(), 1);
}

// A false flag after the call means that the peak continued no track, not that it was dropped: the
// first peak starts a track and still reads false. processFrame is called directly here because
// the flags are read back from the very vector it was given.
TEST_P(PartialTrackingBothMatchers, BirthLeavesThePeaksFlagAlone)
{
    PartialTracking tracker = makeTracker();
    ScratchVector<SinePeak> frame = scratchPeaks(peaksOf({{440.0, 0.0}}));
    tracker.processFrame(frame, 0.0, 1, -24.0, -60.0, 15.0, 50.0, 0.5, TarnoDefaultAllocator());
    EXPECT_FALSE(frame[0].assigned);
    ScratchVector<SinePeak> next = scratchPeaks(peaksOf({{441.0, 0.0}}));
    tracker.processFrame(next, 0.0, 1, -24.0, -60.0, 15.0, 50.0, 0.5, TarnoDefaultAllocator());
    EXPECT_TRUE(next[0].assigned);
}

// The variance is -(range^2) * ln((p - 1) / (p - 2)). The quotient is 1/3 at p = 0.5 and 1/2 at p
// = 0. Frames without peaks are enough, since the variances depend on the parameters alone.
TEST_P(PartialTrackingBothMatchers, VariancesFollowTheMatchingParameters)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, {}, TrackParams{});
    const double l = std::log(1.0 / 3.0);
    EXPECT_DOUBLE_EQ(tracker.magVariance(), -225.0 * l);
    EXPECT_DOUBLE_EQ(tracker.freqVariance(), -2500.0 * l);

    TrackParams zero;
    zero.matchProb = 0.0;
    runFrame(tracker, {}, zero);
    EXPECT_DOUBLE_EQ(tracker.freqVariance(), -2500.0 * std::log(0.5));

    TrackParams one;
    one.matchProb = 1.0;
    runFrame(tracker, {}, one);
    // At p = 1 the quotient is zero, its logarithm is minus infinity and the variance becomes plus
    // infinity. Each finite difference then costs nothing.
    EXPECT_EQ(tracker.freqVariance(), kInf);
    EXPECT_EQ(tracker.magVariance(), kInf);
}

TEST(PartialTracking, WorkedCostsOfThePart)
{
    const double l = matchLogRatio(0.5);
    const double magVariance = matchVariance(15.0, l);
    const double freqVariance = matchVariance(50.0, l);
    const double near = matchCost(10.0, 3.0, freqVariance, magVariance);
    const double far = matchCost(60.0, 10.0, freqVariance, magVariance);
    EXPECT_NEAR(near, 0.0702, 5e-5);
    EXPECT_NEAR(far, 0.8201, 5e-5);
    EXPECT_TRUE(acceptsMatch(near, 0.5));
    EXPECT_FALSE(acceptsMatch(far, 0.5));
}

// Sends the near pair of the worked costs, 10 Hz and 3 dB apart, through the whole tracker.
TEST_P(PartialTrackingBothMatchers, NearPeakContinuesTheTrack)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{1000.0, -20.0}}));
    runFrame(tracker, peaksOf({{1010.0, -23.0}}));
    ASSERT_EQ(tracker.tracks().size(), 1u);
    const SineTrack& track = tracker.tracks()[0];
    EXPECT_TRUE(track.active);
    EXPECT_EQ(track.length(), 2);
    EXPECT_EQ(track.peakAt(1).freq, 1010.0);
    EXPECT_EQ(track.peakAt(1).logMag, -23.0);
}

// The far pair of the worked costs, 60 Hz and 10 dB apart. The old track ends and the new one
// starts in the same frame, so endFrame of the first equals startFrame of the second.
TEST_P(PartialTrackingBothMatchers, FarPeakStartsANewTrack)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{1000.0, -20.0}}));
    runFrame(tracker, peaksOf({{1060.0, -30.0}}));
    ASSERT_EQ(tracker.tracks().size(), 2u);
    EXPECT_FALSE(tracker.tracks()[0].active);
    EXPECT_EQ(tracker.tracks()[0].endFrame, 1);
    EXPECT_EQ(tracker.tracks()[1].trackId, 2);
    EXPECT_EQ(tracker.tracks()[1].startFrame, 1);
}

TEST(PartialTracking, AcceptanceIsEvaluatedAsThePartWritesIt)
{
    // For the double nearest 2/3 at trackProb 0.5 the stated form accepts,
    // while the rearranged cost < 1 / (2 - p) would reject.
    const double cost = 2.0 / 3.0;
    const double p = 0.5;
    EXPECT_TRUE(acceptsMatch(cost, p));
    EXPECT_FALSE(cost < 1.0 / (2.0 - p));
    // One double higher the stated form rejects too, so this cost is the last one accepted.
    // Rewriting the formula in an algebraically equal way can move that boundary.
    EXPECT_FALSE(acceptsMatch(std::nextafter(cost, 1.0), p));
    // Comparisons with NaN are false, so a NaN cost is rejected without a test of its own.
    EXPECT_FALSE(acceptsMatch(kNaN, p));
}

// The limit is 1 / (2 - matchProb), for example 1 / 1.1 at 0.9.
struct LimitCase
{
    double matchProb;
    double limit; // cost < limit accepts, in real numbers
};

TEST(PartialTracking, AcceptanceLimitFollowsTrackProb)
{
    const LimitCase cases[] = {{0.0, 0.5}, {0.5, 2.0 / 3.0}, {0.9, 1.0 / 1.1}, {1.0, 1.0}};
    for (const LimitCase& c : cases)
    {
        SCOPED_TRACE(c.matchProb);
        // The relative margin of 1e-9 stays clear of rounding right at the limit, which the test
        // before this one covers.
        EXPECT_TRUE(acceptsMatch(c.limit * (1.0 - 1e-9), c.matchProb));
        EXPECT_FALSE(acceptsMatch(c.limit * (1.0 + 1e-9), c.matchProb));
        EXPECT_TRUE(acceptsMatch(0.0, c.matchProb));
    }
}

TEST_P(PartialTrackingBothMatchers, TrackProbZeroAcceptsBelowOneHalf)
{
    // Pure frequency difference: cost = 1 - exp(-df^2 / var), var = 2500 ln 2.
    // cost = 0.5 at df = 50 ln 2 = 34.66 Hz.
    TrackParams params;
    params.matchProb = 0.0;
    {
        PartialTracking tracker = makeTracker();
        runFrame(tracker, peaksOf({{1000.0, -20.0}}), params);
        // 34 Hz costs 1 - exp(-1156 / 1732.9) = 0.487, just below the limit, so the track
        // continues.
        runFrame(tracker, peaksOf({{1034.0, -20.0}}), params);
        EXPECT_EQ(tracker.tracks().size(), 1u);
    }
    {
        PartialTracking tracker = makeTracker();
        runFrame(tracker, peaksOf({{1000.0, -20.0}}), params);
        // 35 Hz costs 1 - exp(-1225 / 1732.9) = 0.507 and is rejected. The ended track still
        // counts in the list because prune is not called, hence two tracks.
        runFrame(tracker, peaksOf({{1035.0, -20.0}}), params);
        EXPECT_EQ(tracker.tracks().size(), 2u);
    }
}

// The infinite variances turn each finite difference into cost 0, and 1 - 0 * 0 > 0 accepts it.
// Even jumps of thousands of hertz continue a track instead of ending it.
TEST_P(PartialTrackingBothMatchers, TrackProbOneAcceptsEveryFinitePair)
{
    TrackParams params;
    params.matchProb = 1.0;
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{100.0, -6.0}, {5000.0, -12.0}}), params);
    runFrame(tracker, peaksOf({{9000.0, -40.0}, {3000.0, 0.0}}), params);
    ASSERT_EQ(tracker.tracks().size(), 2u);
    for (const SineTrack& track : tracker.tracks())
    {
        EXPECT_TRUE(track.active);
        EXPECT_EQ(track.length(), 2);
    }
    // Every cost is 0: ties go to the earlier track, then the earlier peak.
    EXPECT_EQ(tracker.tracks()[0].peakAt(1).freq, 9000.0);
    EXPECT_EQ(tracker.tracks()[1].peakAt(1).freq, 3000.0);
}

TEST_P(PartialTrackingBothMatchers, GreedyWalkTakesTheCheapestPairFirst)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{1000.0, -10.0}, {1040.0, -10.0}}));
    // 1020 is 20 Hz from both; 1041 is 1 Hz from track 2 and 41 from track 1.
    // Track 2 takes 1041, then track 1 takes 1020.
    runFrame(tracker, peaksOf({{1020.0, -10.0}, {1041.0, -10.0}}));
    // In cost terms, 1 Hz is about 0.0004 and 20 Hz about 0.135. Once track 2 holds 1041, its
    // equally cheap pair with 1020 is skipped and that peak is left for track 1.
    ASSERT_EQ(tracker.tracks().size(), 2u);
    EXPECT_EQ(tracker.tracks()[0].peakAt(1).freq, 1020.0);
    EXPECT_EQ(tracker.tracks()[1].peakAt(1).freq, 1041.0);
}

// The two peaks differ by 1 Hz and 0.5 dB, a cost of about 0.001 that would be accepted at once if
// new tracks took part in matching. Each peak must start its own track instead.
TEST_P(PartialTrackingBothMatchers, NewbornTrackCannotTakeASecondPeak)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{1000.0, -10.0}, {1001.0, -10.5}}));
    ASSERT_EQ(tracker.tracks().size(), 2u);
    EXPECT_EQ(tracker.tracks()[0].length(), 1);
    EXPECT_EQ(tracker.tracks()[1].length(), 1);
}

// Frame 2 is the first one without a peak, so endFrame is 2 and the length of 2 covers frames 0
// and 1. Without prune the ended tracks stay in the list and can be examined.
TEST_P(PartialTrackingBothMatchers, FrameWithoutPeaksKillsEveryActiveTrack)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{440.0, 0.0}, {880.0, -6.0}}));
    runFrame(tracker, peaksOf({{441.0, 0.0}, {881.0, -6.0}}));
    runFrame(tracker, {});
    ASSERT_EQ(tracker.tracks().size(), 2u);
    for (const SineTrack& track : tracker.tracks())
    {
        EXPECT_FALSE(track.active);
        EXPECT_EQ(track.endFrame, 2);
        EXPECT_EQ(track.length(), track.endFrame - track.startFrame);
    }
    EXPECT_EQ(tracker.nextTrackId(), 3);
}

// With no gap set, a single empty frame is final: the identical peak in frame 2 starts a track
// with a new id, and the old one keeps its single peak.
TEST_P(PartialTrackingBothMatchers, DeadTrackNeverComesBack)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{440.0, 0.0}}));
    runFrame(tracker, {});
    runFrame(tracker, peaksOf({{440.0, 0.0}}));
    ASSERT_EQ(tracker.tracks().size(), 2u);
    EXPECT_FALSE(tracker.tracks()[0].active);
    EXPECT_EQ(tracker.tracks()[1].trackId, 2);
    EXPECT_EQ(tracker.tracks()[0].length(), 1);
}

TEST_P(PartialTrackingBothMatchers, MinTrackLengthThreeTimeline)
{
    // A track with peaks in frames 0 to 4 is reported after frames 2 to 6
    // with its peaks of frames 0 to 4, and removed at the end of frame 7.
    TrackParams params;
    params.minTrackLength = 3;
    PartialTracking tracker = makeTracker();
    for (std::int64_t frame = 0; frame <= 9; ++frame)
    {
        SCOPED_TRACE(frame);
        const std::vector<SinePeak> peaks =
            frame <= 4 ? peaksOf({{1000.0 + static_cast<double>(frame), -10.0}})
                       : std::vector<SinePeak>{};
        const ScratchVector<VoicePeak> report = runFrame(tracker, peaks, params);
        // The report reads frame + 1 - 3 = frame - 2, so the first report comes after frame 2. The
        // track ends at frame 5, which the delayed frame reaches after frame 7; until then the
        // track is reported and kept.
        if (frame >= 2 && frame <= 6)
        {
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(report[0].trackId, 1);
            EXPECT_EQ(report[0].freq, 1000.0 + static_cast<double>(frame - 2));
            // -10 dB becomes 10^(-10 / 20).
            EXPECT_DOUBLE_EQ(report[0].mag, std::pow(10.0, -0.5));
            EXPECT_EQ(report[0].state, 1);
        }
        else
        {
            EXPECT_TRUE(report.empty());
        }
        tracker.prune();
        EXPECT_EQ(tracker.tracks().size(), frame <= 6 ? 1u : 0u);
    }
}

// The client converts the level report only for the voices it keeps; what
// it gets must be the magnitude report to the bit, odd levels included.
TEST(PartialTracking, LevelReportConvertsToTheMagnitudeReport)
{
    const double levels[] = {-6.0, -313.0729996, 0.0, -0.0, 12.5, kInf, -kInf, kNaN, -1e300};
    PartialTracking tracker;
    TrackParams params;
    params.minTrackLength = 2;
    // The birth range of 144 dB vanishes in rounding beside -1e300, so the threshold is -1e300
    // itself at each frequency used here. The strict comparison then keeps out the peak at exactly
    // that level.
    params.birthLow = 0.0;
    params.birthHigh = -144.0;
    std::vector<SinePeak> peaks;
    for (std::size_t i = 0; i < std::size(levels); ++i)
    {
        // Peaks lie 100 Hz apart and repeat unchanged, so a finite level meets its own track at
        // cost 0 before a neighbour can be considered.
        peaks.push_back(SinePeak{100.0 * static_cast<double>(i + 1), levels[i], false});
    }
    // Lives outside the loop because its last contents are checked at the end. Each collection has
    // to replace the earlier entries, or the comparison fails from the third frame on.
    ScratchVector<VoicePeak> fromLevels{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
    for (int frame = 0; frame < 3; ++frame)
    {
        // A threshold near -1e300 lets every finite or infinite level start a track.
        ScratchVector<SinePeak> input = scratchPeaks(peaks);
        tracker.processFrame(input, -1e300, params.minTrackLength, params.birthLow,
                             params.birthHigh, params.magRange, params.freqRange, params.matchProb,
                             TarnoDefaultAllocator());
        const ScratchVector<VoicePeak> voices = tracker.getActiveVoices(TarnoDefaultAllocator());
        tracker.collectActiveLevels(fromLevels);
        for (VoicePeak& entry : fromLevels)
        {
            // In the level report mag holds decibels; converting it in place makes the entries
            // comparable with the magnitude report.
            entry.mag = PartialTracking::magnitudeOfLevel(entry.mag);
        }
        ASSERT_TRUE(sameReport(voices, fromLevels)) << "frame " << frame;
        tracker.prune();
    }
    // The five finite levels above -1e300 make lasting tracks; an infinite
    // level cannot continue (inf - inf), and NaN and -1e300 start none.
    EXPECT_EQ(fromLevels.size(), 5u);
}

// Track 2 ends at frame 15 with 14 peaks, one short of the minimum. From frame 15 on the delayed
// frame falls within its life, so only the length rule keeps it out of the report.
TEST_P(PartialTrackingBothMatchers, MinTrackLengthFifteen)
{
    TrackParams params;
    params.minTrackLength = 15;
    PartialTracking tracker = makeTracker();
    // Track 1 lives from frame 0 on; track 2 lives 14 frames (1 to 14).
    for (std::int64_t frame = 0; frame <= 30; ++frame)
    {
        SCOPED_TRACE(frame);
        std::vector<SinePeak> peaks = peaksOf({{500.0 + static_cast<double>(frame), 0.0}});
        if (frame >= 1 && frame <= 14)
        {
            peaks.push_back(SinePeak{4000.0, -10.0, false});
        }
        const ScratchVector<VoicePeak> report = runFrame(tracker, peaks, params);
        if (frame < 14)
        {
            EXPECT_TRUE(report.empty());
        }
        else
        {
            ASSERT_EQ(report.size(), 1u);
            EXPECT_EQ(report[0].trackId, 1);
            // The delayed frame is frame + 1 - 15 = frame - 14, so the first report shows the peak
            // of frame 0.
            EXPECT_EQ(report[0].freq, 500.0 + static_cast<double>(frame - 14));
        }
        tracker.prune();
    }
    // Track 2 is removed once frame + 1 - 15 reaches its end at 15, that is after frame 29. The
    // loop runs to 30 to get past that point.
    ASSERT_NE(findTrack(tracker, 1), nullptr);
    EXPECT_EQ(findTrack(tracker, 2), nullptr); // pruned without ever being reported
}

// With a minimum length of 1 the report reads the frame just processed. The empty third frame
// therefore silences the track at once, and the prune after it removes the track without any lag.
TEST_P(PartialTrackingBothMatchers, MinTrackLengthOneReportsWithoutDelay)
{
    PartialTracking tracker = makeTracker();
    ScratchVector<VoicePeak> report = runFrame(tracker, peaksOf({{440.0, 0.0}}));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].freq, 440.0);
    EXPECT_DOUBLE_EQ(report[0].mag, 1.0);
    tracker.prune();
    report = runFrame(tracker, peaksOf({{442.0, -6.0}}));
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].freq, 442.0);
    tracker.prune();
    report = runFrame(tracker, {});
    EXPECT_TRUE(report.empty());
    tracker.prune();
    EXPECT_TRUE(tracker.tracks().empty());
}

TEST_P(PartialTrackingBothMatchers, RaisingMinTrackLengthHidesYoungTracksLoweringSkipsAhead)
{
    PartialTracking tracker = makeTracker();
    TrackParams params;
    params.minTrackLength = 2;
    for (std::int64_t frame = 0; frame < 6; ++frame)
    {
        runFrame(tracker, peaksOf({{1000.0 + static_cast<double>(frame), 0.0}}), params);
        tracker.prune();
    }
    // After frame 6 a track born at frame 0: minTrackLength 8 reads frame -1.
    params.minTrackLength = 8;
    ScratchVector<VoicePeak> report = runFrame(tracker, peaksOf({{1006.0, 0.0}}), params);
    EXPECT_TRUE(report.empty());
    tracker.prune();
    // After frame 7 the delayed frame is 8 - 8 = 0. The peak of frame 0 must still be held here,
    // although a minimum length of 2 had long moved past it.
    report = runFrame(tracker, peaksOf({{1007.0, 0.0}}), params);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].freq, 1000.0);
    tracker.prune();
    // Going from 8 to 1 moves the report from frame 0 straight to frame 8; the peaks of frames 1
    // to 7 are never reported.
    params.minTrackLength = 1;
    report = runFrame(tracker, peaksOf({{1008.0, 0.0}}), params);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0].freq, 1008.0);
}

// Tracks 2 and 4 find no peak in the second frame and, at a minimum length of 1, are removed in
// that same frame. One gap is in the middle and one at the end, so filling holes from the back
// would be noticed.
TEST_P(PartialTrackingBothMatchers, PruneKeepsTheOrderOfTheRest)
{
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{100.0, 0.0}, {1000.0, 0.0}, {5000.0, 0.0}, {9000.0, 0.0}}));
    tracker.prune();
    runFrame(tracker, peaksOf({{101.0, 0.0}, {5001.0, 0.0}}));
    tracker.prune();
    ASSERT_EQ(tracker.tracks().size(), 2u);
    EXPECT_EQ(tracker.tracks()[0].trackId, 1);
    EXPECT_EQ(tracker.tracks()[1].trackId, 3);
}

TEST_P(PartialTrackingBothMatchers, MoveAssignmentTakesOverTheWholeState)
{
    PartialTracking source = makeTracker();
    TrackParams params;
    params.minTrackLength = 2;
    runFrame(source, peaksOf({{440.0, 0.0}, {880.0, -3.0}}), params);
    runFrame(source, peaksOf({{441.0, 0.0}, {881.0, -3.0}}), params);

    PartialTracking target = makeTracker();
    // Gives the target a track, a frame count and an id of its own, so that anything left over
    // after the assignment would show in the checks below.
    runFrame(target, peaksOf({{100.0, 0.0}}));
    target = std::move(source);
    EXPECT_EQ(target.currentFrame(), 2);
    EXPECT_EQ(target.nextTrackId(), 3);
    EXPECT_EQ(target.minTrackLength(), 2);
    ASSERT_EQ(target.tracks().size(), 2u);
    EXPECT_EQ(target.tracks()[1].peakAt(1).freq, 881.0);

    // The report reads frame 1, whose peaks were stored before the move. The second track has just
    // ended at frame 2, but with two peaks it is long enough and is still reported.
    const ScratchVector<VoicePeak> report = runFrame(target, peaksOf({{442.0, 0.0}}), params);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(report[0].freq, 441.0);
    EXPECT_EQ(report[1].freq, 881.0);

    PartialTracking constructed(std::move(target));
    EXPECT_EQ(constructed.currentFrame(), 3);
}

TEST_P(PartialTrackingBothMatchers, NaNPeaksAreInEffectIgnored)
{
    // The same stream with and without NaN peaks mixed in gives the same
    // tracks and reports.
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> hz(50.0, 8000.0);
    std::uniform_real_distribution<double> db(-60.0, 0.0);
    std::uniform_int_distribution<int> count(0, 12);
    TrackParams params;
    params.minTrackLength = 3;

    PartialTracking clean = makeTracker();
    PartialTracking noisy = makeTracker();
    for (int frame = 0; frame < 300; ++frame)
    {
        SCOPED_TRACE(frame);
        std::vector<SinePeak> peaks;
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
        {
            peaks.push_back(SinePeak{hz(rng), db(rng), false});
        }
        std::vector<SinePeak> withNaN;
        for (const SinePeak& p : peaks)
        {
            // Quieter than every real peak, so that maxDb stays the same.
            withNaN.push_back(SinePeak{kNaN, -100.0, false});
            // The NaN entries around each real peak shift its index from i to 3i + 1 but keep the
            // order of the real peaks, so ties on the peak order resolve alike in both trackers.
            withNaN.push_back(p);
            withNaN.push_back(SinePeak{hz(rng), kNaN, false});
        }
        // Makes sure that even a frame without real peaks carries a NaN peak, so the ending of
        // tracks is tested with one present.
        withNaN.push_back(SinePeak{kNaN, kNaN, false});
        const ScratchVector<VoicePeak> a = runFrame(clean, peaks, params);
        const ScratchVector<VoicePeak> b = runFrame(noisy, withNaN, params);
        ASSERT_TRUE(sameReport(a, b));
        clean.prune();
        noisy.prune();
        ASSERT_EQ(clean.tracks().size(), noisy.tracks().size());
    }
}

TEST_P(PartialTrackingBothMatchers, FramesFullOfNaNAndInfinities)
{
    // Nothing here may break the candidate sort; NaN never starts or
    // continues a track, an infinite difference never matches.
    const double values[] = {kNaN, kInf, -kInf, 0.0, -0.0, 440.0, -440.0, 1e308, -1e308, 5e-324};
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(values) - 1);
    // Probability 1.0 makes the variances infinite, so an overflowing or infinite difference
    // divides infinity by infinity and gives a NaN cost instead of 1.
    const double probs[] = {0.0, 0.5, 1.0};
    for (double prob : probs)
    {
        SCOPED_TRACE(prob);
        TrackParams params;
        params.matchProb = prob;
        params.minTrackLength = 2;
        PartialTracking tracker = makeTracker();
        for (int frame = 0; frame < 200; ++frame)
        {
            std::vector<SinePeak> peaks;
            // 64 draws from ten values repeat many peaks exactly, which produces large groups of
            // equal costs for the sort.
            for (int i = 0; i < 64; ++i)
            {
                peaks.push_back(SinePeak{values[pick(rng)], values[pick(rng)], false});
            }
            // Also hand it a NaN maxDb now and then: nothing is born then.
            const double maxDb = frame % 7 == 0 ? kNaN : maxDbOf(peaks);
            ScratchVector<SinePeak> scratch = scratchPeaks(peaks);
            tracker.processFrame(scratch, maxDb, params.minTrackLength, params.birthLow,
                                 params.birthHigh, params.magRange, params.freqRange,
                                 params.matchProb, TarnoDefaultAllocator());
            for (const SinePeak& p : scratch)
            {
                if (std::isnan(p.freq) || std::isnan(p.logMag))
                {
                    EXPECT_FALSE(p.assigned);
                }
            }
            for (const SineTrack& track : tracker.tracks())
            {
                // Older peaks may already have been dropped from a history, so reading starts at
                // the first one still held and not at 0.
                for (std::int64_t k = track.peaks.firstRetained(); k < track.peaks.size(); ++k)
                {
                    EXPECT_FALSE(std::isnan(track.peaks[k].freq));
                    EXPECT_FALSE(std::isnan(track.peaks[k].logMag));
                }
            }
            // The result is discarded on purpose: the call only drives the report over extreme
            // levels and ended tracks.
            tracker.getActiveVoices(TarnoDefaultAllocator());
            tracker.prune();
        }
    }
}

// NaN parameters make each cost NaN, so even an identical peak does not continue its track. Births
// do not use matchProb, which is why the second frame still starts a track.
TEST_P(PartialTrackingBothMatchers, NaNMatchingParametersMatchNothing)
{
    TrackParams params;
    params.matchProb = kNaN;
    PartialTracking tracker = makeTracker();
    runFrame(tracker, peaksOf({{440.0, 0.0}}), params);
    runFrame(tracker, peaksOf({{440.0, 0.0}}), params);
    ASSERT_EQ(tracker.tracks().size(), 2u);
    EXPECT_FALSE(tracker.tracks()[0].active);
}

// The client's frame in one call against the three steps it replaces, on a
// random stream with births, dropouts, deaths and NaN peaks: the same
// report, bit for bit, and the same tracks afterwards, with gaps held or
// not and the report length changed now and then, in both magnitude forms.
TEST(PartialTracking, FrameAndReportInOneCallEqualTheThreeSteps)
{
    // gap goes to setGap on both trackers; linear selects magnitudes when true and decibel levels
    // when false.
    struct Case
    {
        std::int64_t minTrackLength;
        std::int64_t gap;
        bool linear;
    };
    const Case cases[] = {{1, 0, true}, {1, 0, false}, {4, 0, true}, {1, 2, false}, {6, 3, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "minTrackLength " << c.minTrackLength << " gap "
                                          << c.gap << " linear " << c.linear);
        // The seed depends on length and gap but not on linear, so the first two cases see the
        // same stream and differ only in the form of the report.
        std::mt19937_64 rng(0x0f1e2d3c + static_cast<std::uint64_t>(c.minTrackLength + 8 * c.gap));
        // Captures the generator by reference, so each call advances the stream that the rest of
        // the loop draws from.
        const auto unit = [&rng] { return std::uniform_real_distribution<double>(0.0, 1.0)(rng); };
        PartialTracking steps;
        PartialTracking together;
        steps.setGap(c.gap);
        together.setGap(c.gap);
        ScratchVector<VoicePeak> report{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
        ScratchVector<VoicePeak> expected{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
        std::vector<SinePeak> partials;
        TrackParams params;
        for (int frame = 0; frame < 400; ++frame)
        {
            // Each cycle of 97 frames uses the base length for 60 frames and a length greater by 2
            // for the other 37, so the report point jumps back and ahead several times in 400
            // frames.
            params.minTrackLength = frame % 97 < 60 ? c.minTrackLength : c.minTrackLength + 2;
            for (SinePeak& partial : partials)
            {
                // Frequencies drift by at most 0.1 percent per frame, 1 Hz at 1000 Hz, and levels
                // by at most 0.5 dB, so a partial can keep its track over many frames.
                partial.freq *= 1.0 + 0.002 * (unit() - 0.5);
                partial.logMag += unit() - 0.5;
            }
            if (partials.size() < 24 && unit() < 0.5)
                partials.push_back(SinePeak{30.0 + 15000.0 * unit(), -40.0 * unit(), false});
            // Removal from the list is permanent and makes a real death, unlike the one-frame
            // dropouts below.
            if (!partials.empty() && unit() < 0.15)
                partials.erase(partials.begin() +
                               static_cast<std::ptrdiff_t>(rng() % partials.size()));
            std::vector<SinePeak> peaks;
            // A partial is left out of a frame with a chance of about one in ten but stays in the
            // list, so it can return nearby. This is what exercises the held gaps.
            for (const SinePeak& partial : partials)
                if (unit() < 0.9)
                    peaks.push_back(partial);
            if (unit() < 0.05)
                peaks.push_back(SinePeak{kNaN, -10.0, false});
            // Each tracker gets its own copy because processing writes the assigned flags into the
            // peaks.
            ScratchVector<SinePeak> a = scratchPeaks(peaks);
            ScratchVector<SinePeak> b = scratchPeaks(peaks);
            const double maxDb = maxDbOf(peaks);

            steps.processFrame(a, maxDb, params.minTrackLength, params.birthLow, params.birthHigh,
                               params.magRange, params.freqRange, params.matchProb,
                               TarnoDefaultAllocator());
            if (c.linear)
                steps.collectActiveVoices(expected);
            else
                steps.collectActiveLevels(expected);
            steps.prune();
            together.processFrameAndReport(
                b, maxDb, params.minTrackLength, params.birthLow, params.birthHigh, params.magRange,
                params.freqRange, params.matchProb, TarnoDefaultAllocator(), report, c.linear);

            // Stops at the first difference, since the frames after it would only repeat its
            // consequences.
            ASSERT_TRUE(sameReport(report, expected)) << "frame " << frame;
            ASSERT_EQ(together.currentFrame(), steps.currentFrame());
            ASSERT_EQ(together.tracks().size(), steps.tracks().size()) << "frame " << frame;
            // Tracks are compared by position, so their order must agree as well. The bookkeeping
            // is checked besides the report because a difference in it might reach a report only
            // some frames later.
            for (std::size_t t = 0; t < steps.tracks().size(); ++t)
            {
                const SineTrack& x = together.tracks()[t];
                const SineTrack& y = steps.tracks()[t];
                ASSERT_EQ(x.trackId, y.trackId) << "frame " << frame << " track " << t;
                ASSERT_EQ(x.endFrame, y.endFrame) << "frame " << frame << " track " << t;
                ASSERT_EQ(x.active, y.active) << "frame " << frame << " track " << t;
                ASSERT_EQ(x.missed, y.missed) << "frame " << frame << " track " << t;
                ASSERT_EQ(x.length(), y.length()) << "frame " << frame << " track " << t;
            }
            // The flags are output too, so both ways must mark the same peaks as matched.
            for (std::size_t p = 0; p < a.size(); ++p)
                ASSERT_EQ(a[p].assigned, b[p].assigned) << "frame " << frame << " peak " << p;
        }
    }
}

} // namespace
} // namespace tarno::algorithm
