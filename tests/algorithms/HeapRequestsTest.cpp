// Per-frame heap requests of the tracker in a steady stream: the fast
// matcher's buffers, the report list and the storage of pruned histories
// are reused from frame to frame.

#include "HeapCount.hpp"
#include "TrackerTestSupport.hpp"
#include "algorithms/HistoryPool.hpp"
#include "algorithms/PartialTracking.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <utility>
#include <vector>

namespace tarno::algorithm
{
namespace
{

using testing::maxDbOf;
using testing::TrackParams;
using testsupport::HeapCount;

// Twenty steady partials and ten noise peaks per frame that start tracks
// and die in the next frame (alternate frames use bands 2 kHz apart, so
// noise never continues), so that births, deaths and prunes go on at a
// constant rate. With a lifetime, each partial jumps 100 Hz (beyond any
// match) every lifeFrames frames, the twenty at staggered times, so that
// long tracks end and start all along too.
class SteadyStream
{
  public:
    explicit SteadyStream(std::int64_t lifeFrames = 0) : mLifeFrames(lifeFrames) {}

    const std::vector<SinePeak>& frame(std::int64_t k)
    {
        mPeaks.clear();
        for (int i = 0; i < 20; ++i)
        {
            const double jumpHz =
                mLifeFrames > 0 && (k + 15 * i) / mLifeFrames % 2 == 1 ? 100.0 : 0.0;
            mPeaks.push_back(SinePeak{
                100.0 + 200.0 * i + jumpHz + 0.001 * static_cast<double>(k % 100), -10.0, false});
        }
        const double bandHz = k % 2 == 0 ? 5000.0 : 12000.0;
        for (int i = 0; i < 10; ++i)
        {
            mPeaks.push_back(SinePeak{bandHz + 5000.0 * mUnit(mRng), -30.0, false});
        }
        return mPeaks;
    }

  private:
    std::int64_t mLifeFrames;
    std::mt19937_64 mRng{11};
    std::uniform_real_distribution<double> mUnit{0.0, 1.0};
    std::vector<SinePeak> mPeaks;
};

// Runs frames [from, to) the way a careful client would: one peak list and
// one report list reused across frames.
struct Runner
{
    explicit Runner(PartialTracking& t) : tracker(t) {}

    void run(SteadyStream& stream, std::int64_t from, std::int64_t to)
    {
        for (std::int64_t k = from; k < to; ++k)
        {
            const std::vector<SinePeak>& input = stream.frame(k);
            peaks.assign(input.begin(), input.end());
            tracker.processFrame(peaks, maxDbOf(input), params.minTrackLength, params.birthLow,
                                 params.birthHigh, params.magRange, params.freqRange,
                                 params.matchProb, TarnoDefaultAllocator());
            tracker.collectActiveVoices(report);
            tracker.prune();
        }
    }

    PartialTracking& tracker;
    TrackParams params{3};
    ScratchVector<SinePeak> peaks{ScratchAllocator<SinePeak>(TarnoDefaultAllocator())};
    ScratchVector<VoicePeak> report{ScratchAllocator<VoicePeak>(TarnoDefaultAllocator())};
};

TEST(HeapRequests, SteadyStreamMakesNoneWithTheFastMatcher)
{
    if (!HeapCount::available())
    {
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    }
    FallbackAllocator allocator;
    PartialTracking tracker(allocator, 64); // rings stop growing after 64 frames
    tracker.setMatcher(PartialTracking::Matcher::Fast);
    SteadyStream stream;
    Runner runner(tracker);
    runner.run(stream, 0, 300);
    ASSERT_EQ(runner.report.size(), 20u); // noise lives one frame, never reported

    const std::int64_t before = HeapCount::requests();
    runner.run(stream, 300, 800);
    EXPECT_EQ(HeapCount::requests() - before, 0);
}

TEST(HeapRequests, LongTracksEndingAndStartingReuseTheirRings)
{
    if (!HeapCount::available())
    {
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    }
    // Tracks of 300 frames grow rings of 512 entries; a newborn must get
    // such a ring back, not one of the noise tracks' small ones.
    FallbackAllocator allocator;
    PartialTracking tracker(allocator);
    SteadyStream stream(300);
    Runner runner(tracker);
    runner.run(stream, 0, 1500);

    const std::int64_t before = HeapCount::requests();
    runner.run(stream, 1500, 3000);
    EXPECT_EQ(HeapCount::requests() - before, 0);
}

TEST(HeapRequests, ReferenceMatcherAsksOncePerFrame)
{
    if (!HeapCount::available())
    {
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    }
    FallbackAllocator allocator;
    PartialTracking tracker(allocator, 64);
    tracker.setMatcher(PartialTracking::Matcher::Reference);
    SteadyStream stream;
    Runner runner(tracker);
    runner.run(stream, 0, 300);

    const std::int64_t before = HeapCount::requests();
    runner.run(stream, 300, 800);
    // Its candidate list is a per-frame temporary.
    EXPECT_EQ(HeapCount::requests() - before, 500);
}

TEST(HeapRequests, FullWindowGrowsOnlyLogarithmically)
{
    if (!HeapCount::available())
    {
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    }
    PartialTracking tracker;
    tracker.setMatcher(PartialTracking::Matcher::Fast);
    SteadyStream stream;
    Runner runner(tracker);
    runner.run(stream, 0, 300);

    const std::int64_t before = HeapCount::requests();
    runner.run(stream, 300, 2300);
    // Each of the twenty steady rings doubles at 512 and 1024 entries, and
    // at 2048; each new ring size costs the pool an eighth more spares and
    // one list to keep them in.
    EXPECT_LE(HeapCount::requests() - before, 3 * (20 + 20 / 8 + 1));
}

// P partials spread over the audio band with levels over 60 dB, each
// drifting by under a cent and 0.3 dB per frame; a share of them is
// replaced every frame by a partial elsewhere, listed in frequency order.
// With a period, the first `period` frames are played forwards, then
// backwards, then forwards again, as the benchmarks play their streams: the
// load is then periodic rather than stationary, and each kind of history is
// in use in numbers that rise and fall over every period.
class TurnoverStream
{
  public:
    TurnoverStream(std::size_t partials, double turnover, std::uint64_t seed,
                   std::size_t period = 0)
        : mTurnover(turnover), mPeriod(period), mRng(seed), mPartials(partials)
    {
        for (SinePeak& partial : mPartials)
        {
            partial = newPartial();
        }
    }

    const std::vector<SinePeak>& next()
    {
        const std::size_t n = mPlayed++;
        if (mPeriod >= 2 && n >= mPeriod)
        {
            const std::size_t cycle = 2 * mPeriod - 2;
            const std::size_t k = n % cycle;
            return mRecorded[k < mPeriod ? k : cycle - k];
        }
        for (SinePeak& partial : mPartials)
        {
            if (mUnit(mRng) < mTurnover)
            {
                partial = newPartial();
            }
            else
            {
                partial.freq *= 1.0 + 0.0005 * (mUnit(mRng) - 0.5);
                partial.logMag = std::min(0.0, partial.logMag + 0.3 * (mUnit(mRng) - 0.5));
            }
        }
        mFrame = mPartials;
        std::sort(mFrame.begin(), mFrame.end(),
                  [](const SinePeak& a, const SinePeak& b) { return a.freq < b.freq; });
        if (mPeriod >= 2)
        {
            mRecorded.push_back(mFrame);
        }
        return mFrame;
    }

  private:
    SinePeak newPartial()
    {
        return SinePeak{30.0 + 19970.0 * mUnit(mRng), -60.0 * mUnit(mRng), false};
    }

    double mTurnover;
    std::size_t mPeriod;
    std::size_t mPlayed = 0;
    std::mt19937_64 mRng;
    std::uniform_real_distribution<double> mUnit{0.0, 1.0};
    std::vector<SinePeak> mPartials;
    std::vector<SinePeak> mFrame;
    std::vector<std::vector<SinePeak>> mRecorded;
};

// After a warm-up of 2000 frames at constant load, no frame asks the heap:
// not with steady partials (every history growing towards the window), not
// with 2 % of them replaced every frame (histories of every length ending
// and starting).
TEST(HeapRequests, NoneAfterWarmUpAtEveryLoad)
{
    if (!HeapCount::available())
    {
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    }
    struct Load
    {
        std::size_t partials;
        double turnover;
        std::size_t period; // 0: a stationary stream
        double birthDb;     // both birth thresholds
    };
    const Load loads[] = {
        {16, 0.0, 0, -80.0},      {16, 0.02, 0, -80.0},    {64, 0.0, 0, -80.0},
        {64, 0.02, 0, -80.0},     {256, 0.0, 0, -80.0},    {256, 0.02, 0, -80.0},
        {1024, 0.0, 0, -80.0},    {1024, 0.02, 0, -80.0},  {256, 0.02, 256, -80.0},
        {1024, 0.02, 256, -80.0}, {256, 0.02, 256, -24.0},
    };
    for (const Load& load : loads)
    {
        SCOPED_TRACE(::testing::Message()
                     << load.partials << " partials, turnover " << load.turnover << ", period "
                     << load.period << ", birth " << load.birthDb << " dB");
        FallbackAllocator allocator;
        PartialTracking tracker(allocator);
        TurnoverStream stream(load.partials, load.turnover, 7 + load.partials, load.period);
        TrackParams params{3};
        params.birthLow = load.birthDb;
        params.birthHigh = load.birthDb;
        ScratchVector<SinePeak> peaks{ScratchAllocator<SinePeak>(allocator)};
        ScratchVector<VoicePeak> report{ScratchAllocator<VoicePeak>(allocator)};
        const auto run = [&](int frames)
        {
            for (int k = 0; k < frames; ++k)
            {
                const std::vector<SinePeak>& input = stream.next();
                peaks.assign(input.begin(), input.end());
                tracker.processFrame(peaks, maxDbOf(input), params.minTrackLength, params.birthLow,
                                     params.birthHigh, params.magRange, params.freqRange,
                                     params.matchProb, allocator);
                tracker.collectActiveVoices(report);
                tracker.prune();
            }
        };
        run(2000);
        const std::int64_t before = HeapCount::requests();
        run(2000);
        EXPECT_EQ(HeapCount::requests() - before, 0);
        if (load.birthDb < -60.0)
        {
            EXPECT_GE(report.size(), load.partials * 9 / 10);
        }
    }
}

// The pool keeps rings for the busiest moment it saw lately, so that a load
// that falls and rises again finds them; but two quiet epochs later a burst
// has left only a few spare rings behind.
TEST(HeapRequests, PoolKeepsRingsForRecentCrestsOnly)
{
    if (!HeapCount::available())
    {
        GTEST_SKIP() << "heap requests are counted only with glibc and without sanitizers";
    }
    HistoryPool pool;
    std::vector<HistoryRing> rings;
    const auto crest = [&]
    {
        for (int i = 0; i < 200; ++i)
        {
            rings.push_back(pool.take(64, 64));
        }
        for (HistoryRing& ring : rings)
        {
            pool.give(std::move(ring));
        }
        rings.clear();
    };
    crest();
    for (int frame = 0; frame < 1000; ++frame)
    {
        pool.tick(); // a trough
    }
    const std::int64_t before = HeapCount::requests();
    crest();
    EXPECT_EQ(HeapCount::requests() - before, 0);

    for (std::size_t frame = 0; frame < 2 * HistoryPool::kEpochFrames + 250; ++frame)
    {
        pool.tick();
    }
    EXPECT_LE(pool.freeRings(), 16u);
}

} // namespace
} // namespace tarno::algorithm
