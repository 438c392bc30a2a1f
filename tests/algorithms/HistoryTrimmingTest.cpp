// Track histories are trimmed to a retained window, so that a steady partial
// cannot grow memory without bound:
// memory must stay bounded over a long steady run, and reports must be the
// untrimmed ones whenever minTrackLength stays within the window.

#include "TrackerTestSupport.hpp"
#include "algorithms/PartialTracking.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarno::algorithm
{
namespace
{

using testing::maxDbOf;
using testing::runFrame;
using testing::sameReport;
using testing::TrackParams;
using testsupport::TrackerOracle;

// A hum at 50 Hz and its third harmonic, each frame slightly different so
// that a report shows which frame it was read from.
std::vector<SinePeak> humFrame(std::int64_t frame)
{
    const double wobble = std::sin(static_cast<double>(frame) * 0.001);
    return {SinePeak{50.0 + 0.01 * wobble, -20.0 + 0.1 * wobble, false},
            SinePeak{150.0 - 0.02 * wobble, -32.0 - 0.1 * wobble, false}};
}

void runBoth(PartialTracking& tracker, TrackerOracle& oracle, std::vector<SinePeak> peaks,
             const TrackParams& params, std::int64_t frame)
{
    const ScratchVector<VoicePeak> report = runFrame(tracker, peaks, params);
    oracle.processFrame(peaks, maxDbOf(peaks), params.minTrackLength, params.birthLow,
                        params.birthHigh, params.magRange, params.freqRange, params.matchProb);
    ASSERT_TRUE(sameReport(report, oracle.getActiveVoices())) << "frame " << frame;
    tracker.prune();
    oracle.prune();
    ASSERT_EQ(tracker.tracks().size(), oracle.tracks().size()) << "frame " << frame;
}

#if defined(__GLIBC__)
std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}
#endif

TEST(HistoryTrimming, SteadyRunStaysBoundedAndMatchesTheUntrimmedTracker)
{
    const std::int64_t window = PartialTracking::kRetainedHistoryFrames;
    const std::int64_t frames = 3 * window + 1234;
    TrackParams params;
    params.minTrackLength = 3;
    PartialTracking tracker;
    TrackerOracle oracle;
#if defined(__GLIBC__)
    std::size_t heapAtSteadyState = 0;
#endif
    for (std::int64_t frame = 0; frame < frames; ++frame)
    {
        runBoth(tracker, oracle, humFrame(frame), params, frame);
        if (HasFatalFailure())
        {
            return;
        }
#if defined(__GLIBC__)
        if (frame == 2 * window)
        {
            heapAtSteadyState = heapInUse();
        }
#endif
    }
    ASSERT_EQ(tracker.tracks().size(), 2u);
    for (const SineTrack& track : tracker.tracks())
    {
        EXPECT_EQ(track.length(), frames);
        EXPECT_EQ(track.peaks.capacity(), static_cast<std::size_t>(window));
        EXPECT_EQ(track.peaks.retainedSize(), window);
        EXPECT_EQ(track.peaks.firstRetained(), frames - window);
    }
#if defined(__GLIBC__)
    // The oracle keeps growing (that is the bug being mended); the tracker
    // does not. Allow the oracle's growth and nothing of the tracker's.
    const std::size_t oracleGrowth = 2 * 2 * sizeof(SinePeak) * static_cast<std::size_t>(frames);
    EXPECT_LE(heapInUse(), heapAtSteadyState + oracleGrowth);
#endif
}

TEST(HistoryTrimming, SteadyRunWithoutOracleUsesNoMoreHeap)
{
#if defined(__GLIBC__)
    const std::int64_t window = PartialTracking::kRetainedHistoryFrames;
    PartialTracking tracker;
    TrackParams params;
    params.minTrackLength = 2;
    std::size_t heapAtSteadyState = 0;
    for (std::int64_t frame = 0; frame < 4 * window; ++frame)
    {
        runFrame(tracker, humFrame(frame), params);
        tracker.prune();
        if (frame == window + 10)
        {
            heapAtSteadyState = heapInUse();
        }
    }
    EXPECT_LE(heapInUse(), heapAtSteadyState + 4096);
#else
    GTEST_SKIP() << "heap statistics need glibc";
#endif
}

TEST(HistoryTrimming, MinTrackLengthChangesWithinTheWindowReadExactly)
{
    // The real window, with minTrackLength moved around at random within it
    // (up to the window itself) while two steady tracks live on.
    const std::int64_t window = PartialTracking::kRetainedHistoryFrames;
    const std::int64_t choices[] = {1, 2, 3, 15, 1000, window / 2, window - 1, window};
    std::mt19937_64 rng(99);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(choices) - 1);
    PartialTracking tracker;
    TrackerOracle oracle;
    TrackParams params;
    for (std::int64_t frame = 0; frame < 2 * window + 5000; ++frame)
    {
        if (frame % 4999 == 0 || frame == window + 17 || frame == 2 * window + 1)
        {
            params.minTrackLength = choices[pick(rng)];
        }
        if (frame > window + 20 && frame % 9973 == 0)
        {
            params.minTrackLength = window; // the oldest entry ever held
        }
        runBoth(tracker, oracle, humFrame(frame), params, frame);
        if (HasFatalFailure())
        {
            return;
        }
    }
}

TEST(HistoryTrimming, SmallWindowMatchesTheUntrimmedTrackerOnRandomStreams)
{
    const std::uint64_t seed = 314159;
    SCOPED_TRACE(seed);
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> jitter(-3.0, 3.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::int64_t window = 32;
    FallbackAllocator allocator;
    PartialTracking tracker(allocator, window);
    TrackerOracle oracle;
    TrackParams params;
    std::vector<SinePeak> partials;
    for (int i = 0; i < 8; ++i)
    {
        partials.push_back(SinePeak{200.0 * (i + 1), -6.0 * i, false});
    }
    for (std::int64_t frame = 0; frame < 5000; ++frame)
    {
        if (unit(rng) < 0.02)
        {
            params.minTrackLength = 1 + static_cast<std::int64_t>(unit(rng) * window);
        }
        std::vector<SinePeak> peaks;
        for (SinePeak& p : partials)
        {
            p.freq += jitter(rng);
            p.logMag += 0.1 * jitter(rng);
            if (unit(rng) > 0.01)
            { // an occasional dropout ends a track
                peaks.push_back(p);
            }
        }
        runBoth(tracker, oracle, peaks, params, frame);
        if (HasFatalFailure())
        {
            return;
        }
    }
    for (const SineTrack& track : tracker.tracks())
    {
        EXPECT_LE(track.peaks.capacity(), static_cast<std::size_t>(window));
    }
}

TEST(HistoryTrimming, MinTrackLengthBeyondTheWindowHoldsTheOldestPeak)
{
    // Outside the guarantee: the entry a whole history would give is gone. The
    // report keeps the track, with the oldest peak still held, until the
    // reads are inside the history again; then it is exact once more.
    const std::int64_t window = 16;
    FallbackAllocator allocator;
    PartialTracking tracker(allocator, window);
    TrackerOracle oracle;
    TrackParams params;
    params.minTrackLength = 1;
    std::int64_t frame = 0;
    for (; frame < 100; ++frame)
    {
        runBoth(tracker, oracle, humFrame(frame), params, frame);
    }
    params.minTrackLength = 40;
    bool exactAgain = false;
    for (; frame < 300; ++frame)
    {
        std::vector<SinePeak> peaks = humFrame(frame);
        const ScratchVector<VoicePeak> report = runFrame(tracker, peaks, params);
        oracle.processFrame(peaks, maxDbOf(peaks), params.minTrackLength, params.birthLow,
                            params.birthHigh, params.magRange, params.freqRange, params.matchProb);
        const std::vector<VoicePeak> expected = oracle.getActiveVoices();
        ASSERT_EQ(report.size(), expected.size());
        for (std::size_t i = 0; i < report.size(); ++i)
        {
            const SineTrack& track = tracker.tracks()[i];
            const std::int64_t wanted = tracker.currentFrame() - params.minTrackLength;
            EXPECT_EQ(report[i].trackId, expected[i].trackId);
            if (track.holdsFrame(wanted))
            {
                EXPECT_EQ(report[i].freq, expected[i].freq);
                exactAgain = true;
            }
            else
            {
                EXPECT_FALSE(exactAgain); // once exact, it stays exact
                EXPECT_EQ(report[i].freq,
                          track.peakAt(track.startFrame + track.peaks.firstRetained()).freq);
            }
        }
        tracker.prune();
        oracle.prune();
    }
    EXPECT_TRUE(exactAgain);
}

// Tracks born in one frame must not all grow their histories in one later
// frame: with a few hundred of them, each doubling of every ring at once
// took most of a millisecond.
TEST(HistoryTrimming, TracksBornTogetherGrowTheirHistoriesInDifferentFrames)
{
    constexpr std::size_t kTracks = 256;
    std::vector<SinePeak> peaks;
    for (std::size_t i = 0; i < kTracks; ++i)
        peaks.push_back(SinePeak{100.0 + 200.0 * static_cast<double>(i), -10.0, false});
    PartialTracking tracker;
    runFrame(tracker, peaks);
    ASSERT_EQ(tracker.tracks().size(), kTracks);
    std::vector<std::size_t> capacities(kTracks, 0);
    std::size_t mostInOneFrame = 0;
    std::size_t growths = 0;
    for (std::int64_t frame = 1; frame < 2 * PartialTracking::kRetainedHistoryFrames; ++frame)
    {
        runFrame(tracker, peaks);
        ASSERT_EQ(tracker.tracks().size(), kTracks);
        std::size_t grown = 0;
        for (std::size_t i = 0; i < kTracks; ++i)
        {
            const std::size_t capacity = tracker.tracks()[i].peaks.capacity();
            grown += capacity != capacities[i] ? 1 : 0;
            capacities[i] = capacity;
        }
        if (frame > 1)
        {
            mostInOneFrame = std::max(mostInOneFrame, grown);
            growths += grown;
        }
    }
    EXPECT_GT(growths, kTracks) << "every history grew more than once";
    EXPECT_LE(mostInOneFrame, kTracks / 4);
}

} // namespace
} // namespace tarno::algorithm
