// The fast matcher against the straightforward one (and the test's own
// oracle): identical tracks, numbers and reports, frame by frame. Ties are
// broken the same way by both (track order, then peak order), so the
// comparison is exact even where costs are equal (trackProb 1).

#include "TrackerTestSupport.hpp"
#include "algorithms/MatchCost.hpp"
#include "algorithms/PartialTracking.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace tarno::algorithm
{
namespace
{

using Matcher = PartialTracking::Matcher;
using testing::maxDbOf;
using testing::sameBits;
using testing::sameReport;
using testing::scratchPeaks;
using testing::TrackParams;
using testsupport::TrackerOracle;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

::testing::AssertionResult sameTracks(const PartialTracking& a, const PartialTracking& b)
{
    if (a.tracks().size() != b.tracks().size())
    {
        return ::testing::AssertionFailure()
               << "track counts " << a.tracks().size() << " and " << b.tracks().size();
    }
    if (a.nextTrackId() != b.nextTrackId())
    {
        return ::testing::AssertionFailure() << "next track numbers differ";
    }
    for (std::size_t i = 0; i < a.tracks().size(); ++i)
    {
        const SineTrack& s = a.tracks()[i];
        const SineTrack& t = b.tracks()[i];
        if (s.trackId != t.trackId || s.startFrame != t.startFrame || s.endFrame != t.endFrame ||
            s.active != t.active || s.assigned != t.assigned || s.length() != t.length() ||
            !sameBits(s.peaks.back().freq, t.peaks.back().freq) ||
            !sameBits(s.peaks.back().logMag, t.peaks.back().logMag))
        {
            return ::testing::AssertionFailure()
                   << "track " << i << ": #" << s.trackId << " last " << s.peaks.back().freq
                   << " Hz (length " << s.length() << ") against #" << t.trackId << " last "
                   << t.peaks.back().freq << " Hz (length " << t.length() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameTracks(const PartialTracking& a, const TrackerOracle& b)
{
    if (a.tracks().size() != b.tracks().size())
    {
        return ::testing::AssertionFailure()
               << "track counts " << a.tracks().size() << " and oracle " << b.tracks().size();
    }
    for (std::size_t i = 0; i < a.tracks().size(); ++i)
    {
        const SineTrack& s = a.tracks()[i];
        const TrackerOracle::Track& t = b.tracks()[i];
        if (s.trackId != t.trackId || s.endFrame != t.endFrame || s.missed != t.missed ||
            s.length() != static_cast<std::int64_t>(t.peaks.size()) ||
            !sameBits(s.peaks.back().freq, t.peaks.back().freq) ||
            !sameBits(s.peaks.back().logMag, t.peaks.back().logMag))
        {
            return ::testing::AssertionFailure() << "track " << i << " differs from the oracle's";
        }
    }
    return ::testing::AssertionSuccess();
}

// Runs one frame on the reference tracker, the fast one and the oracle and
// compares everything they expose.
class Trio
{
  public:
    // A small candidateBudget sends the fast tracker down its lazy walk;
    // a gap holds tracks that miss their peak (PartialTracking::setGap).
    explicit Trio(std::size_t candidateBudget = PartialTracking::kDefaultCandidateBudget,
                  std::int64_t gap = 0)
    {
        mReference.setMatcher(Matcher::Reference);
        mFast.setMatcher(Matcher::Fast);
        mFast.setCandidateBudget(candidateBudget);
        mReference.setGap(gap);
        mFast.setGap(gap);
        mOracle.setGap(gap, PartialTracking::kDefaultGapFallDb);
    }

    ::testing::AssertionResult step(const std::vector<SinePeak>& peaks, const TrackParams& params,
                                    double maxDb)
    {
        ScratchVector<SinePeak> forReference = scratchPeaks(peaks);
        ScratchVector<SinePeak> forFast = scratchPeaks(peaks);
        std::vector<SinePeak> forOracle = peaks;
        mReference.processFrame(forReference, maxDb, params.minTrackLength, params.birthLow,
                                params.birthHigh, params.magRange, params.freqRange,
                                params.matchProb, TarnoDefaultAllocator());
        mFast.processFrame(forFast, maxDb, params.minTrackLength, params.birthLow, params.birthHigh,
                           params.magRange, params.freqRange, params.matchProb,
                           TarnoDefaultAllocator());
        mOracle.processFrame(forOracle, maxDb, params.minTrackLength, params.birthLow,
                             params.birthHigh, params.magRange, params.freqRange, params.matchProb);
        for (std::size_t i = 0; i < peaks.size(); ++i)
        {
            if (forReference[i].assigned != forFast[i].assigned ||
                forReference[i].assigned != forOracle[i].assigned)
            {
                return ::testing::AssertionFailure() << "peak " << i << " assigned differently";
            }
        }
        if (auto r = sameTracks(mReference, mFast); !r)
        {
            return r << " (reference against fast, before prune)";
        }
        if (auto r = sameTracks(mReference, mOracle); !r)
        {
            return r << " (before prune)";
        }
        const ScratchVector<VoicePeak> reference =
            mReference.getActiveVoices(TarnoDefaultAllocator());
        const ScratchVector<VoicePeak> fast = mFast.getActiveVoices(TarnoDefaultAllocator());
        if (auto r = sameReport(reference, fast); !r)
        {
            return r << " (reports of reference and fast)";
        }
        if (auto r = sameReport(reference, mOracle.getActiveVoices()); !r)
        {
            return r << " (reports of reference and oracle)";
        }
        mReference.prune();
        mFast.prune();
        mOracle.prune();
        return sameTracks(mReference, mFast);
    }

    const PartialTracking& reference() const { return mReference; }
    const PartialTracking& fast() const { return mFast; }

  private:
    PartialTracking mReference;
    PartialTracking mFast;
    TrackerOracle mOracle;
};

std::uint64_t baseSeed()
{
    // TARNO_TEST_SEED explores other streams; the default is fixed.
    if (const char* text = std::getenv("TARNO_TEST_SEED"))
    {
        return std::strtoull(text, nullptr, 0);
    }
    return 0x5eed2024;
}

// Random streams that exercise the matcher where it can go wrong: partials
// that wander by about the width of the acceptance window, so that many
// pairs land near the limit, newcomers, dropouts, and now and then NaN,
// infinite, negative and zero entries.
class StreamGenerator
{
  public:
    explicit StreamGenerator(std::uint64_t seed) : mRng(seed) {}

    std::vector<SinePeak> frame(const TrackParams& params)
    {
        const double reachHz = params.freqRange * 1.2;
        const double reachDb = params.magRange * 1.2;
        std::vector<SinePeak> peaks;
        for (SinePeak& partial : mPartials)
        {
            partial.freq += reachHz * symmetric();
            partial.logMag += reachDb * 0.5 * symmetric();
            if (unit() < 0.92)
            {
                peaks.push_back(SinePeak{partial.freq, partial.logMag, false});
            }
        }
        if (mPartials.size() < 40 && unit() < 0.3)
        {
            mPartials.push_back(SinePeak{20000.0 * unit(), -80.0 * unit(), false});
        }
        if (!mPartials.empty() && unit() < 0.1)
        {
            mPartials.erase(mPartials.begin() +
                            static_cast<std::ptrdiff_t>(mRng() % mPartials.size()));
        }
        const int loose = static_cast<int>(mRng() % 8);
        for (int i = 0; i < loose; ++i)
        {
            peaks.push_back(SinePeak{20000.0 * unit(), -100.0 * unit(), false});
        }
        const int special = unit() < 0.3 ? static_cast<int>(mRng() % 4) : 0;
        for (int i = 0; i < special; ++i)
        {
            peaks.push_back(
                SinePeak{specialValue(20000.0 * unit()), specialValue(-60.0 * unit()), false});
        }
        // Shuffle so that input order says nothing about frequency.
        for (std::size_t i = peaks.size(); i > 1; --i)
        {
            std::swap(peaks[i - 1], peaks[mRng() % i]);
        }
        return peaks;
    }

    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(mRng); }
    double symmetric() { return std::uniform_real_distribution<double>(-1.0, 1.0)(mRng); }
    std::mt19937_64& rng() { return mRng; }

  private:
    double specialValue(double ordinary)
    {
        switch (mRng() % 9)
        {
        case 0:
            return kNaN;
        case 1:
            return kInf;
        case 2:
            return -kInf;
        case 3:
            return 0.0;
        case 4:
            return -0.0;
        case 5:
            return -ordinary;
        case 6:
            return -313.0729996; // the level of the 2^-52 floor
        case 7:
            return 1e300;
        default:
            return ordinary;
        }
    }

    std::mt19937_64 mRng;
    std::vector<SinePeak> mPartials;
};

struct DifferentialCase
{
    std::int64_t minTrackLength;
    double matchProb;
};

TEST(FastMatcher, MatchesTheReferenceOnRandomStreams)
{
    const std::int64_t lengths[] = {1, 3, 15};
    const double probs[] = {0.0, 0.5, 0.9, 0.999999, 1.0};
    std::uint64_t seed = baseSeed();
    for (std::int64_t minTrackLength : lengths)
    {
        for (double matchProb : probs)
        {
            ++seed;
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", minTrackLength "
                                              << minTrackLength << ", trackProb " << matchProb);
            StreamGenerator stream(seed);
            Trio trio;
            TrackParams params;
            params.minTrackLength = minTrackLength;
            params.matchProb = matchProb;
            for (int frame = 0; frame < 400; ++frame)
            {
                const std::vector<SinePeak> peaks = stream.frame(params);
                ASSERT_TRUE(trio.step(peaks, params, maxDbOf(peaks))) << "frame " << frame;
            }
            EXPECT_GT(trio.fast().nextTrackId(), 10);
        }
    }
}

// Held tracks are matched with their last taken peak, go on when it comes
// back within reach and end once the gap is over: both matchers and the
// oracle alike.
TEST(FastMatcher, MatchesTheReferenceAndTheOracleWithGaps)
{
    std::uint64_t seed = baseSeed() + 500;
    for (const std::int64_t gap : {1, 3})
        for (const std::int64_t minTrackLength : {1, 4})
        {
            ++seed;
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", gap " << gap
                                              << ", minTrackLength " << minTrackLength);
            StreamGenerator stream(seed);
            Trio trio(PartialTracking::kDefaultCandidateBudget, gap);
            TrackParams params;
            params.minTrackLength = minTrackLength;
            bool held = false;
            for (int frame = 0; frame < 400; ++frame)
            {
                const std::vector<SinePeak> peaks = stream.frame(params);
                ASSERT_TRUE(trio.step(peaks, params, maxDbOf(peaks))) << "frame " << frame;
                for (const SineTrack& track : trio.fast().tracks())
                    held = held || track.missed > 0;
            }
            EXPECT_TRUE(held) << "the streams hold tracks over gaps";
        }
}

TEST(FastMatcher, MatchesTheReferenceWhenParametersChangeBetweenFrames)
{
    const std::int64_t lengths[] = {1, 3, 15};
    const double probs[] = {0.0, 0.5, 0.9, 0.999999, 1.0};
    const std::uint64_t seed = baseSeed() + 1000;
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    StreamGenerator stream(seed);
    Trio trio;
    TrackParams params;
    for (int frame = 0; frame < 3000; ++frame)
    {
        if (stream.unit() < 0.15)
        {
            // The client's bounds, their edges included.
            params.minTrackLength = lengths[stream.rng()() % 3];
            params.matchProb = stream.unit() < 0.5 ? probs[stream.rng()() % 5] : stream.unit();
            const double edge = stream.unit();
            params.magRange = edge < 0.2 ? 1.0 : edge < 0.4 ? 200.0 : 1.0 + 199.0 * stream.unit();
            params.freqRange = edge < 0.3   ? 1.0
                               : edge < 0.5 ? 10000.0
                                            : 1.0 + 9999.0 * stream.unit();
            params.birthLow = -144.0 * stream.unit();
            params.birthHigh = -144.0 * stream.unit();
        }
        const std::vector<SinePeak> peaks = stream.frame(params);
        ASSERT_TRUE(trio.step(peaks, params, maxDbOf(peaks)))
            << "frame " << frame << ", trackProb " << params.matchProb << ", ranges "
            << params.magRange << " dB, " << params.freqRange << " Hz";
    }
}

TEST(FastMatcher, MatchesTheReferenceWithTiesEverywhere)
{
    // Integer frequencies and levels on a coarse grid: many equal costs.
    const double probs[] = {0.0, 0.5, 1.0};
    for (double matchProb : probs)
    {
        const std::uint64_t seed = baseSeed() + 77;
        SCOPED_TRACE(::testing::Message() << "seed " << seed << ", trackProb " << matchProb);
        std::mt19937_64 rng(seed);
        Trio trio;
        TrackParams params;
        params.matchProb = matchProb;
        params.minTrackLength = 2;
        for (int frame = 0; frame < 300; ++frame)
        {
            std::vector<SinePeak> peaks;
            const int n = static_cast<int>(rng() % 30);
            for (int i = 0; i < n; ++i)
            {
                peaks.push_back(SinePeak{100.0 * static_cast<double>(rng() % 12),
                                         -3.0 * static_cast<double>(rng() % 6), false});
            }
            ASSERT_TRUE(trio.step(peaks, params, maxDbOf(peaks))) << "frame " << frame;
        }
    }
}

// A hundred tracks continue as usual, then a few meet a pair that the
// exponents alone cannot place (a tie for one peak, a tie for one track, a
// pair on the acceptance limit), then a hundred more continue. The fast
// matcher lists the frame again with costs from there; nothing the first
// listing left behind may change the result, and none of the later tracks
// may be left out.
TEST(FastMatcher, MatchesTheReferenceWhenTracksMidwayNeedCosts)
{
    TrackParams params;
    PartialTracking probe;
    testing::runFrame(probe, {}, params);
    const double limitHz = probe.matchWindow().freqLimitHz;
    struct Case
    {
        const char* name;
        std::vector<double> tracksHz; // the tracks born midway
        std::vector<double> peaksHz;  // what they meet
    };
    const Case cases[] = {
        {"two tracks, one peak between them", {500.0 - 4.0, 500.0 + 4.0}, {500.0}},
        {"one track, two peaks either side", {500.0}, {500.0 - 4.0, 500.0 + 4.0}},
        // Placed so that the difference is the limit without rounding.
        {"a pair on the limit", {2.0 * limitHz}, {limitHz}},
        {"a pair an ulp inside the limit",
         {2.0 * std::nextafter(limitHz, 0.0)},
         {std::nextafter(limitHz, 0.0)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<SinePeak> first;
        std::vector<SinePeak> second;
        for (int i = 0; i < 200; ++i)
        {
            if (i == 100)
            {
                for (double hz : c.tracksHz)
                {
                    first.push_back(SinePeak{hz, -20.0, false});
                }
                for (double hz : c.peaksHz)
                {
                    second.push_back(SinePeak{hz, -20.0, false});
                }
            }
            const double hz = 2000.0 + 60.0 * i;
            const double db = -20.0 - 0.1 * (i % 7);
            first.push_back(SinePeak{hz, db, false});
            second.push_back(SinePeak{hz + 0.5, db - 0.2, false});
        }
        Trio trio;
        ASSERT_TRUE(trio.step(first, params, maxDbOf(first)));
        ASSERT_TRUE(trio.step(second, params, maxDbOf(second)));
        EXPECT_GE(trio.fast().tracks().size(), 200u);
    }
}

// Frames with more candidates than the budget take the lazy walk; budgets
// from 0 (every frame with a candidate) to a few dozen (some frames each
// way) must all give the reference's result.
const std::size_t kSmallBudgets[] = {0, 1, 7, 40};

TEST(FastMatcher, LazyWalkMatchesTheReferenceOnRandomStreams)
{
    const double probs[] = {0.0, 0.5, 0.9, 1.0};
    std::uint64_t seed = baseSeed() + 2000;
    for (std::size_t budget : kSmallBudgets)
    {
        for (double matchProb : probs)
        {
            ++seed;
            SCOPED_TRACE(::testing::Message() << "seed " << seed << ", budget " << budget
                                              << ", trackProb " << matchProb);
            StreamGenerator stream(seed);
            Trio trio(budget);
            TrackParams params;
            params.minTrackLength = 3;
            params.matchProb = matchProb;
            for (int frame = 0; frame < 200; ++frame)
            {
                const std::vector<SinePeak> peaks = stream.frame(params);
                ASSERT_TRUE(trio.step(peaks, params, maxDbOf(peaks))) << "frame " << frame;
            }
        }
    }
}

// Frames built to collide: few distinct values repeated many times, so that
// equal costs abound and many tracks want the same peaks; at trackProb 1
// every finite pair costs 0 and the order is the tie order alone. Budgets
// 0 and 7 send frames to the lazy walk before and after listing some pairs.
TEST(FastMatcher, LazyWalkMatchesTheReferenceOnCollidingFrames)
{
    struct Shape
    {
        int distinctFreqs;
        int distinctLevels;
        double freqStepHz;
    };
    // The last two crowd many levels at one or a few close frequencies, most
    // of them out of one another's level reach.
    const Shape shapes[] = {{1, 1, 0.0},  {2, 1, 10.0}, {3, 2, 25.0},   {8, 3, 7.0},
                            {40, 1, 3.0}, {1, 40, 0.0}, {300, 25, 0.01}};
    const double probs[] = {0.0, 0.5, 1.0};
    const std::uint64_t seed = baseSeed() + 3000;
    std::mt19937_64 rng(seed);
    for (const Shape& shape : shapes)
    {
        for (double matchProb : probs)
        {
            for (std::size_t budget :
                 {std::size_t{0}, std::size_t{7}, PartialTracking::kDefaultCandidateBudget})
            {
                SCOPED_TRACE(::testing::Message()
                             << "seed " << seed << ", " << shape.distinctFreqs << " x "
                             << shape.distinctLevels << " values, trackProb " << matchProb
                             << ", budget " << budget);
                Trio trio(budget);
                TrackParams params;
                params.matchProb = matchProb;
                params.minTrackLength = 2;
                params.birthLow = 0.0;
                params.birthHigh = -144.0;
                for (int frame = 0; frame < 12; ++frame)
                {
                    std::vector<SinePeak> peaks;
                    const int n = 20 + static_cast<int>(rng() % 120);
                    for (int i = 0; i < n; ++i)
                    {
                        const double freq =
                            440.0 + shape.freqStepHz *
                                        static_cast<double>(
                                            rng() % static_cast<unsigned>(shape.distinctFreqs));
                        const double level =
                            -6.0 * static_cast<double>(rng() %
                                                       static_cast<unsigned>(shape.distinctLevels));
                        peaks.push_back(SinePeak{freq, level, false});
                    }
                    ASSERT_TRUE(trio.step(peaks, params, 0.0)) << "frame " << frame;
                }
            }
        }
    }
}

// Many equal tracks (born from equal peaks) meeting peaks spread 1 Hz
// apart, and the survivors meeting equal peaks again: the lazy walk serves
// equal tracks as one class, lowest track first.
TEST(FastMatcher, LazyWalkServesEqualTracksInTrackOrder)
{
    for (double matchProb : {0.0, 0.5, 0.9})
    {
        SCOPED_TRACE(::testing::Message() << "trackProb " << matchProb);
        Trio trio(0);
        TrackParams params;
        params.matchProb = matchProb;
        params.minTrackLength = 2;
        params.birthLow = 0.0;
        params.birthHigh = -144.0;
        std::vector<SinePeak> equal(60, SinePeak{440.0, -6.0, false});
        std::vector<SinePeak> spread;
        for (int i = 0; i < 200; ++i)
        {
            spread.push_back(SinePeak{340.0 + i, -6.0 - 0.01 * (i % 7), false});
        }
        for (const std::vector<SinePeak>* frame :
             std::initializer_list<const std::vector<SinePeak>*>{&equal, &spread, &equal, &equal,
                                                                 &spread})
        {
            ASSERT_TRUE(trio.step(*frame, params, -6.0));
        }
    }
}

// Tracks spread over one band meeting peaks spread over the next one, in
// frequency or in level: every track wants the lowest few peaks, and most
// pairs nearly tie. Then back, and a third band half overlapping both.
TEST(FastMatcher, LazyWalkMatchesTheReferenceOnNeighbouringBands)
{
    struct Bands
    {
        double freqStepHz;  // between bands
        double levelStepDb; // between bands
        int count;
    };
    const Bands cases[] = {{30.0, 0.0, 300}, {0.0, 9.0, 300}, {20.0, 6.0, 257}, {1.0, 0.0, 64}};
    for (const Bands& bands : cases)
    {
        for (double matchProb : {0.0, 0.5, 0.9})
        {
            SCOPED_TRACE(::testing::Message()
                         << "bands " << bands.freqStepHz << " Hz, " << bands.levelStepDb << " dB, "
                         << bands.count << " peaks, trackProb " << matchProb);
            Trio trio(0);
            TrackParams params;
            params.matchProb = matchProb;
            params.minTrackLength = 2;
            params.birthLow = 0.0;
            params.birthHigh = -144.0;
            const auto band = [&](double at)
            {
                std::vector<SinePeak> peaks;
                for (int i = 0; i < bands.count; ++i)
                {
                    const double share = static_cast<double>(i) / bands.count;
                    peaks.push_back(SinePeak{1000.0 + bands.freqStepHz * (at + share),
                                             -40.0 + bands.levelStepDb * (at + share), false});
                }
                return peaks;
            };
            for (double at : {0.0, 1.0, 0.0, 0.5, 1.0})
            {
                ASSERT_TRUE(trio.step(band(at), params, 0.0)) << "band at " << at;
            }
        }
    }
}

// The frames the lazy walks exist for: tens of thousands of peaks within
// one another's reach, sent twice. The first frame starts one track per
// peak; in the second every pair ties (equal peaks, or any peaks at
// trackProb 1, where every finite pair costs 0), so track k takes peak k.
// Listing the pairs would take tens of gigabytes and the reference is out
// of reach, so the expected result is written down.
TEST(FastMatcher, DenseFramesContinueTrackByTrack)
{
    struct Dense
    {
        std::size_t count;
        double freqStepHz;
        double matchProb;
    };
    const Dense cases[] = {
        {32768, 0.0, 0.5}, {65536, 0.0, 0.5}, {65536, 0.0, 1.0}, {65536, 100.0, 1.0}};
    for (const Dense& dense : cases)
    {
        SCOPED_TRACE(::testing::Message() << dense.count << " peaks " << dense.freqStepHz
                                          << " Hz apart, trackProb " << dense.matchProb);
        PartialTracking tracker;
        TrackParams params;
        params.matchProb = dense.matchProb;
        params.birthLow = 0.0;
        params.birthHigh = -144.0;
        std::vector<SinePeak> peaks;
        for (std::size_t k = 0; k < dense.count; ++k)
        {
            peaks.push_back(
                SinePeak{440.0 + dense.freqStepHz * static_cast<double>(k), -6.0, false});
        }
        testing::runFrame(tracker, peaks, params);
        ASSERT_EQ(tracker.tracks().size(), dense.count);

        ScratchVector<SinePeak> frame = scratchPeaks(peaks);
        tracker.processFrame(frame, -6.0, params.minTrackLength, params.birthLow, params.birthHigh,
                             params.magRange, params.freqRange, params.matchProb,
                             TarnoDefaultAllocator());
        ASSERT_EQ(tracker.tracks().size(), dense.count); // no births, no deaths
        for (std::size_t k = 0; k < dense.count; ++k)
        {
            ASSERT_TRUE(frame[k].assigned) << "peak " << k;
            const SineTrack& track = tracker.tracks()[k];
            ASSERT_TRUE(track.active) << "track " << k;
            ASSERT_EQ(track.length(), 2) << "track " << k;
            ASSERT_EQ(track.peaks.back().freq, peaks[k].freq) << "track " << k;
        }
    }
}

TEST(FastMatcher, FallsBackWhereTheWindowDoesNotHold)
{
    // trackProb outside [0, 1] or NaN, ranges 0, negative or NaN: the
    // tracker's caller must not pass them, but both matchers must agree.
    struct Odd
    {
        double magRange;
        double freqRange;
        double matchProb;
    };
    const Odd cases[] = {{15.0, 50.0, 1.5},  {15.0, 50.0, 2.0},  {15.0, 50.0, 3.0},
                         {15.0, 50.0, -1.0}, {15.0, 50.0, kNaN}, {0.0, 50.0, 0.5},
                         {15.0, 0.0, 0.5},   {-15.0, 50.0, 0.5}, {kNaN, 50.0, 0.5},
                         {kInf, 50.0, 0.5},  {15.0, kInf, 0.0},  {15.0, kNaN, 0.5}};
    for (const Odd& odd : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << odd.magRange << " dB, " << odd.freqRange << " Hz, p " << odd.matchProb);
        StreamGenerator stream(baseSeed() + 5);
        Trio trio;
        TrackParams params;
        params.magRange = odd.magRange;
        params.freqRange = odd.freqRange;
        params.matchProb = odd.matchProb;
        params.minTrackLength = 3;
        TrackParams shape; // the stream's own scale
        for (int frame = 0; frame < 100; ++frame)
        {
            const std::vector<SinePeak> peaks = stream.frame(shape);
            ASSERT_TRUE(trio.step(peaks, params, maxDbOf(peaks))) << "frame " << frame;
        }
    }
}

TEST(FastMatcher, MatchesTheReferenceOnAThousandTracks)
{
    std::mt19937_64 rng(baseSeed() + 9);
    std::uniform_real_distribution<double> hz(20.0, 20000.0);
    std::uniform_real_distribution<double> jitter(-30.0, 30.0);
    TrackParams params;
    params.birthLow = 0.0;
    params.birthHigh = -144.0;
    std::vector<SinePeak> peaks;
    for (int i = 0; i < 1000; ++i)
    {
        peaks.push_back(SinePeak{hz(rng), -0.01 * static_cast<double>(i % 100), false});
    }
    Trio trio;
    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(trio.step(peaks, params, 0.0)) << "frame " << frame;
        for (SinePeak& p : peaks)
        {
            p.freq += jitter(rng);
            p.logMag += 0.1 * jitter(rng);
        }
    }
    EXPECT_GT(trio.fast().tracks().size(), 900u); // most of them continue
}

// The level of a pair is placed exactly: a track's last value 2v against a
// peak's v gives the difference 2v - v = v without rounding.
struct Placement
{
    double lastFreq, peakFreq, lastDb, peakDb;
};

std::vector<Placement> placementsOf(double dfHz, double dmDb)
{
    return {
        {2.0 * dfHz, dfHz, 2.0 * dmDb, dmDb}, // +df, +dm
        {dfHz, 2.0 * dfHz, dmDb, 2.0 * dmDb}, // -df, -dm
        {0.0, -dfHz, 0.0, -dmDb},             // from zero
        {-dfHz, -2.0 * dfHz, -dmDb, -2.0 * dmDb},
    };
}

double stepUlps(double value, int ulps)
{
    for (; ulps > 0; --ulps)
    {
        value = std::nextafter(value, kInf);
    }
    for (; ulps < 0; ++ulps)
    {
        value = std::nextafter(value, -kInf);
    }
    return value;
}

// One frame with a single track, one with a single peak: does the peak
// continue the track? Both matchers must answer as the acceptance test does.
void expectSameVerdict(const Placement& at, const TrackParams& params, bool& sawAccept,
                       bool& sawReject)
{
    Trio trio;
    // The pairs reach far out (to 1e154 at trackProb 1), where the usual
    // thresholds would start no track. Matching reads neither maxDb nor the
    // thresholds, so the first frame takes ones that start a track from any
    // peak: a threshold of maxDb = -1e300 for positive frequencies, and
    // -inf for large negative ones (a birth range of -144).
    TrackParams firstParams = params;
    firstParams.birthLow = -144.0;
    firstParams.birthHigh = 0.0;
    const std::vector<SinePeak> first = {SinePeak{at.lastFreq, at.lastDb, false}};
    ASSERT_TRUE(trio.step(first, firstParams, -1e300));
    ASSERT_EQ(trio.fast().tracks().size(), 1u);
    const std::vector<SinePeak> second = {SinePeak{at.peakFreq, at.peakDb, false}};
    ASSERT_TRUE(trio.step(second, params, at.peakDb));

    const PartialTracking& fast = trio.fast();
    const bool expected = acceptsMatch(matchCost(at.lastFreq - at.peakFreq, at.lastDb - at.peakDb,
                                                 fast.freqVariance(), fast.magVariance()),
                                       params.matchProb);
    // A rejected pair ends track 1 (pruned at once with minTrackLength 1)
    // and starts track 2.
    const bool continued = fast.tracks()[0].trackId == 1 && fast.tracks()[0].active;
    EXPECT_EQ(continued, expected);
    (expected ? sawAccept : sawReject) = true;
}

const double kBoundaryProbs[] = {0.0, 0.3, 0.5, 0.9, 0.999999, 1.0 - 0x1p-53, 1.0};

struct RangePair
{
    double magRange;
    double freqRange;
};
const RangePair kBoundaryRanges[] = {{15.0, 50.0}, {1.0, 1.0}, {200.0, 10000.0}, {1.0, 10000.0}};

TEST(FastMatcher, PairsOnTheComputedLimitInFrequencyAndLevel)
{
    for (double p : kBoundaryProbs)
    {
        for (const RangePair& ranges : kBoundaryRanges)
        {
            TrackParams params;
            params.matchProb = p;
            params.magRange = ranges.magRange;
            params.freqRange = ranges.freqRange;
            PartialTracking probe;
            testing::runFrame(probe, {}, params);
            const MatchWindow window = probe.matchWindow();
            ASSERT_TRUE(window.usable);
            for (int k = -4; k <= 4; ++k)
            {
                SCOPED_TRACE(::testing::Message()
                             << "p " << p << ", ranges " << ranges.magRange << " dB "
                             << ranges.freqRange << " Hz, " << k << " ulps from the limit");
                bool sawAccept = false;
                bool sawReject = false;
                const double dfHz = stepUlps(window.freqLimitHz, k);
                const double dmDb = stepUlps(window.magLimitDb, k);
                for (const Placement& at : placementsOf(dfHz, 0.0))
                {
                    expectSameVerdict({at.lastFreq, at.peakFreq, -20.0, -20.0}, params, sawAccept,
                                      sawReject);
                }
                for (const Placement& at : placementsOf(0.0, dmDb))
                {
                    expectSameVerdict({1000.0, 1000.0, at.lastDb, at.peakDb}, params, sawAccept,
                                      sawReject);
                }
                // Below the limit every pair continues, from it on none does.
                EXPECT_EQ(sawAccept, k < 0);
                EXPECT_EQ(sawReject, k >= 0);
            }
        }
    }
}

// The smallest level difference that the computed test rejects with the
// frequency difference fixed: the limit on the ellipse, found by bisection
// over the bit patterns of non-negative doubles.
double levelLimitAt(double dfHz, double freqVariance, double magVariance, double p)
{
    const auto rejected = [&](std::uint64_t bits)
    {
        double dm;
        std::memcpy(&dm, &bits, sizeof dm);
        return !acceptsMatch(matchCost(dfHz, dm, freqVariance, magVariance), p);
    };
    std::uint64_t lo = 0;
    std::uint64_t hi = 0x7ff0000000000000u; // +inf
    if (rejected(lo))
    {
        return 0.0;
    }
    while (hi - lo > 1)
    {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        (rejected(mid) ? hi : lo) = mid;
    }
    double dm;
    std::memcpy(&dm, &hi, sizeof dm);
    return dm;
}

TEST(FastMatcher, PairsOnTheComputedLimitAroundTheEllipse)
{
    const double probs[] = {0.0, 0.5, 0.9, 0.999999};
    for (double p : probs)
    {
        TrackParams params;
        params.matchProb = p;
        PartialTracking probe;
        testing::runFrame(probe, {}, params);
        const double fv = probe.freqVariance();
        const double mv = probe.magVariance();
        for (int step = 0; step < 16; ++step)
        {
            const double angle = 1.5707963267948966 * step / 16.0;
            const double dfHz = probe.matchWindow().freqLimitHz * std::cos(angle);
            const double dmLimit = levelLimitAt(dfHz, fv, mv, p);
            for (int k = -3; k <= 3; ++k)
            {
                SCOPED_TRACE(::testing::Message()
                             << "p " << p << ", step " << step << ", " << k << " ulps");
                bool sawAccept = false;
                bool sawReject = false;
                for (const Placement& at : placementsOf(dfHz, stepUlps(dmLimit, k)))
                {
                    expectSameVerdict(at, params, sawAccept, sawReject);
                }
                if (dmLimit > 0.0)
                {
                    EXPECT_EQ(sawAccept, k < 0);
                }
            }
        }
    }
}

TEST(FastMatcher, SwitchingMatchersBetweenFramesChangesNothing)
{
    StreamGenerator stream(baseSeed() + 3);
    PartialTracking switching;
    PartialTracking reference;
    reference.setMatcher(Matcher::Reference);
    TrackParams params;
    params.minTrackLength = 3;
    for (int frame = 0; frame < 500; ++frame)
    {
        switching.setMatcher(frame % 3 == 0 ? Matcher::Reference : Matcher::Fast);
        const std::vector<SinePeak> peaks = stream.frame(params);
        const ScratchVector<VoicePeak> a = testing::runFrame(switching, peaks, params);
        const ScratchVector<VoicePeak> b = testing::runFrame(reference, peaks, params);
        ASSERT_TRUE(sameReport(a, b)) << "frame " << frame;
        switching.prune();
        reference.prune();
    }
}

} // namespace
} // namespace tarno::algorithm
