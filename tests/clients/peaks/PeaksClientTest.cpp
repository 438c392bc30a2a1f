// The analyser client as a binding drives it, on one thread: what its
// frames hold, that they do not depend on the vector size, that they come
// even in silence and never carry an unsafe sample's trace, how parameter
// changes reach the audio thread, and what a late clock loses.

#include "PeaksHarness.hpp"
#include "analysis/PeakAnalyser.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace tarno::client;
using namespace tarno::client::peaks;
using namespace tarno::client::peaks::testing;

double cents(double aHz, double bHz)
{
    return 1200.0 * std::log2(aHz / bHz);
}

double dB(double linear)
{
    return 20.0 * std::log10(linear);
}

// At the defaults: a lone sine within a cent and a tenth of a dB wherever
// it falls between bins; two sines three (window) bins apart both found.
TEST(PeaksClient, FindsSteadySinesAccuratelyAndResolvesCloseOnes)
{
    const double binHz = kRate / 2048.0;
    struct Case
    {
        const char* what;
        std::vector<Partial> parts;
        double centsTolerance, dbTolerance;
    };
    const Case cases[] = {
        {"on a bin", {{440.0, 0.5}}, 1.0, 0.1},
        {"between bins", {{1234.567, 0.1, 1.0}}, 1.0, 0.1},
        {"half a bin off", {{100.5 * binHz, 0.3, 0.3}}, 1.0, 0.1},
        {"low", {{61.7, 0.8, 2.0}}, 1.0, 0.1},
        {"quiet and high", {{7777.7, 0.001, 0.5}}, 1.0, 0.1},
        {"three bins apart", {{100.3 * binHz, 0.4}, {103.3 * binHz, 0.4, 2.0}}, 10.0, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeaksRig rig;
        rig.prepare();
        const auto frames = rig.play(partials(c.parts, 2048 + 4 * 512), 64);
        ASSERT_EQ(frames.size(), 5u);
        for (const Frame& frame : frames)
        {
            ASSERT_EQ(frame.freqsHz.size(), frame.magsLinear.size());
            ASSERT_GE(frame.freqsHz.size(), c.parts.size());
            EXPECT_TRUE(std::is_sorted(frame.magsLinear.rbegin(), frame.magsLinear.rend()));
            for (const Partial& p : c.parts)
            {
                const auto found = std::min_element(
                    frame.freqsHz.begin(), frame.freqsHz.begin() + c.parts.size(),
                    [&](double a, double b)
                    { return std::abs(cents(a, p.freqHz)) < std::abs(cents(b, p.freqHz)); });
                const double mag = frame.magsLinear[found - frame.freqsHz.begin()];
                EXPECT_LT(std::abs(cents(*found, p.freqHz)), c.centsTolerance) << p.freqHz;
                EXPECT_LT(std::abs(dB(mag) - dB(p.amp)), c.dbTolerance) << p.freqHz;
            }
        }
    }
}

// The same frames, bit for bit, at vector sizes 1, 64 and 1024, and the
// same as the analysis tarno-analyse runs on a whole file.
TEST(PeaksClient, GivesTheSameFramesWhateverTheVectorSize)
{
    const auto x = livelySignal(22050);
    std::vector<std::vector<Frame>> runs;
    for (std::size_t vector : {1, 64, 1024})
    {
        PeaksRig rig;
        rig.prepare();
        runs.push_back(rig.play(x, vector));
    }
    PeaksRig rig;
    tarno::analysis::PeakAnalyser whole(PeaksClient::settingsOf(rig.view()), kRate);
    const auto file = whole.analyse(std::vector<float>(x.begin(), x.end()));
    ASSERT_EQ(runs[0].size(), (22050 - 2048) / 512 + 1);
    EXPECT_EQ(runs[1], runs[0]);
    EXPECT_EQ(runs[2], runs[0]);
    // The file path reads floats: compare with the client fed those floats.
    std::vector<double> rounded(x.size());
    std::transform(x.begin(), x.end(), rounded.begin(),
                   [](double v) { return static_cast<double>(static_cast<float>(v)); });
    PeaksRig floats;
    floats.prepare();
    const auto streamed = floats.play(rounded, 64);
    ASSERT_EQ(streamed.size(), file.size());
    for (std::size_t k = 0; k < file.size(); ++k)
    {
        Frame expected;
        for (const auto& p : file[k].peaks)
        {
            expected.freqsHz.push_back(p.freqHz);
            expected.magsLinear.push_back(p.magLinear);
        }
        EXPECT_EQ(streamed[k], expected) << "frame " << k;
    }
}

// One frame per hop once a window is full, whatever is in it: silence and
// a sine below the threshold give empty frames, not none.
TEST(PeaksClient, SendsAnEmptyFrameWhenNothingPassesTheThreshold)
{
    const struct
    {
        const char* what;
        std::vector<double> x;
    } cases[] = {
        {"silence", std::vector<double>(2048 + 3 * 512, 0.0)},
        {"below the threshold", partials({{440.0, 5e-5}}, 2048 + 3 * 512)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PeaksRig rig;
        rig.prepare();
        EXPECT_TRUE(rig.play({c.x.begin(), c.x.begin() + 2047}, 64).empty());
        const auto frames = rig.play({c.x.begin() + 2047, c.x.end()}, 64);
        ASSERT_EQ(frames.size(), 4u);
        for (const Frame& frame : frames)
            EXPECT_TRUE(frame.freqsHz.empty() && frame.magsLinear.empty());
    }
}

// NaN, infinite, huge and denormal samples: every list stays finite and
// within the limits, frames keep coming, and once the bad samples have left
// the window the frames are those of the clean signal again.
TEST(PeaksClient, KeepsUnsafeSamplesOutOfEveryList)
{
    const auto clean = livelySignal(2048 + 20 * 512);
    PeaksRig reference;
    reference.prepare();
    const auto expected = reference.play(clean, 64);

    const double bad[] = {NAN, INFINITY, -INFINITY, 1e300, -1e300, 4e-320, -1e-310};
    auto x = clean;
    for (std::size_t i = 0; i < std::size(bad); ++i)
        x[3000 + 37 * i] = bad[i];
    x[3500] = NAN; // and a run of them
    std::fill(x.begin() + 4000, x.begin() + 4100, INFINITY);

    PeaksRig rig;
    rig.prepare();
    const auto frames = rig.play(x, 64);
    ASSERT_EQ(frames.size(), expected.size());
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        SCOPED_TRACE(k);
        for (std::size_t i = 0; i < frames[k].freqsHz.size(); ++i)
        {
            EXPECT_TRUE(frames[k].freqsHz[i] >= 0.0 && frames[k].freqsHz[i] <= 10000.0);
            EXPECT_TRUE(std::isfinite(frames[k].magsLinear[i]));
        }
        // Frame k covers [512 k, 512 k + 2048); the last bad sample is 4099.
        if (512 * k > 4099)
        {
            EXPECT_EQ(frames[k], expected[k]);
        }
    }
}

TEST(PeaksClient, ClampsTheHopToTheSizeAndThePaddingToAPowerOfTwo)
{
    PeaksRig rig;
    const struct
    {
        const char* what;
        Result (*change)(PeaksRig&);
        std::int64_t size, hop, padding;
        const char* warning;
    } cases[] = {
        {"hop above the size", [](PeaksRig& r) { return r.set<kHop>(4096); }, 2048, 2048, 4,
         "hop value (4096) above size (2048)"},
        {"size shrinks under the hop", [](PeaksRig& r) { return r.set<kSize>(1000); }, 1000, 1000,
         4, "hop value (2048) above size (1000)"},
        {"size out of range", [](PeaksRig& r) { return r.set<kSize>(10); }, 64, 64, 4,
         "size value, 10, below absolute minimum 64hop value (1000) above size (64)"},
        {"padding between powers", [](PeaksRig& r) { return r.set<kPadding>(3); }, 64, 64, 4,
         "padding value (3) not a power of two, raised to (4)"},
        {"padding out of range", [](PeaksRig& r) { return r.set<kPadding>(100); }, 64, 64, 8,
         "padding value (100) above absolute maximum (8)"},
        {"all in range", [](PeaksRig& r) { return r.set<kHop>(16); }, 64, 16, 8, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Result r = c.change(rig);
        EXPECT_EQ(r.message(), c.warning);
        EXPECT_EQ(r.status(), *c.warning ? Result::kWarning : Result::kOk);
        EXPECT_EQ(rig.view().get<kSize>(), c.size);
        EXPECT_EQ(rig.view().get<kHop>(), c.hop);
        EXPECT_EQ(rig.view().get<kPadding>(), c.padding);
        EXPECT_EQ(PeaksClient::delaySamples(rig.view()), c.size - c.size / 2);
    }
}

// What the analysis makes of the parameters: the padding multiplies the
// window into a fast FFT length, and a value no constraint saw (a NaN, a
// setting stored before constraints were on) never reaches it.
TEST(PeaksClient, TurnsParametersIntoAnalysisSettings)
{
    PeaksParameterSet set(peaksParameters); // constraints off, as at creation
    auto& view = set.view();
    view.set<kSize>(1000);
    view.set<kPadding>(4);
    view.set<kWindow>(kHann);
    auto s = PeaksClient::settingsOf(view);
    EXPECT_EQ(s.windowSize, 1000u);
    EXPECT_EQ(s.fftSize, 4000u);
    EXPECT_EQ(s.window, tarno::analysis::WindowKind::hann);

    view.set<kSize>(1);
    view.set<kHop>(-5);
    view.set<kNumPeaks>(1 << 20);
    view.set<kThreshold>(NAN);
    view.set<kMinFreq>(NAN);
    view.set<kMaxFreq>(NAN);
    s = PeaksClient::settingsOf(view);
    EXPECT_EQ(s.windowSize, 64u);
    EXPECT_EQ(s.hop, 1u);
    EXPECT_EQ(s.maxPeaks, 1024u);
    EXPECT_EQ(s.thresholdDb, -80.0);
    EXPECT_EQ(s.minFreqHz, 0.0);
    EXPECT_EQ(s.maxFreqHz, 10000.0);
}

// A change while audio runs reaches the audio thread at its next vector;
// frames go on at their pace, with no gap while the new window fills.
TEST(PeaksClient, TakesAParameterChangeAtTheNextVector)
{
    PeaksRig rig;
    rig.prepare();
    const auto x = livelySignal(2048 + 16 * 512);
    const std::size_t half = 2048 + 8 * 512;
    EXPECT_EQ(rig.play({x.begin(), x.begin() + half}, 64).size(), 9u);

    EXPECT_EQ(rig.set<kNumPeaks>(2).status(), Result::kOk);
    EXPECT_EQ(rig.set<kSize>(4096).status(), Result::kOk);
    EXPECT_EQ(rig.set<kHop>(256).status(), Result::kOk);
    const auto frames = rig.play({x.begin() + half, x.end()}, 64);
    // Frames every 256 samples from the first vector on, over the input
    // carried over; a fresh 4096 window would have waited for 2048 more.
    ASSERT_EQ(frames.size(), 8u * 512 / 256);
    for (const Frame& frame : frames)
        EXPECT_LE(frame.freqsHz.size(), 2u);

    tarno::analysis::PeakAnalyser alone(PeaksClient::settingsOf(rig.view()), kRate);
    const auto& last = alone.analyseFrame(x.data() + x.size() - 4096);
    ASSERT_EQ(frames.back().freqsHz.size(), last.size());
    for (std::size_t i = 0; i < last.size(); ++i)
        EXPECT_EQ(frames.back().freqsHz[i], last[i].freqHz);
}

// Two threads that change settings at once each build off the lock and
// install under it, in either order: the analysis of the later order wins,
// and an earlier one that comes in late is handed back unused.
TEST(PeaksClient, AnAnalysisOfAnEarlierOrderIsNotInstalledOverALaterOne)
{
    PeaksRig rig;
    rig.prepare();
    rig.set<kNumPeaks>(3);
    const auto early = rig.client().orderAnalysis(nullptr);
    rig.set<kNumPeaks>(1);
    const auto late = rig.client().orderAnalysis(nullptr);
    ASSERT_TRUE(early && late);
    auto earlyBuilt = PeaksClient::buildAnalysis(*early);
    auto lateBuilt = PeaksClient::buildAnalysis(*late);

    const PeaksClient::Leftovers first = rig.client().install(*late, std::move(lateBuilt));
    EXPECT_EQ(first.unused, nullptr);
    const PeaksClient::Leftovers second = rig.client().install(*early, std::move(earlyBuilt));
    EXPECT_NE(second.unused, nullptr);

    const auto frames = rig.play(partials({{440, 0.5}, {880, 0.25}, {1320, 0.1}}, 2048 + 512), 64);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.back().freqsHz.size(), 1u);
}

// "clear" forgets the input: the next frame waits for a whole new window.
TEST(PeaksClient, ClearWaitsForAWholeNewWindow)
{
    PeaksRig rig;
    rig.prepare();
    const auto x = livelySignal(2048 + 8 * 512);
    EXPECT_EQ(rig.play({x.begin(), x.begin() + 2048 + 512}, 64).size(), 2u);
    EXPECT_EQ(rig.client().clear().status(), Result::kOk);
    EXPECT_EQ(rig.play({x.begin() + 2048 + 512, x.begin() + 2 * 2048 + 511}, 64).size(), 0u);
    EXPECT_EQ(rig.play({x.begin() + 2 * 2048 + 511, x.end()}, 1).size(), 4u);
}

// A clock that does not run for longer than the queue holds loses the
// oldest frames, counts them, and then gets the newest ones in order.
TEST(PeaksClient, DropsTheOldestFramesWhenTheClockFallsBehind)
{
    const auto x = livelySignal(2048 + 19 * 512);
    PeaksRig all;
    all.prepare();
    const auto every = all.play(x, 64);
    ASSERT_EQ(every.size(), 20u);

    PeaksRig late;
    late.prepare();
    for (std::size_t start = 0; start < x.size(); start += 64)
        late.client().perform(x.data() + start, 64);
    std::vector<Frame> taken;
    late.takeAll(taken);
    ASSERT_EQ(taken.size(), PeaksClient::kQueueFrames);
    EXPECT_EQ(late.client().dropped(), 20 - static_cast<std::int64_t>(PeaksClient::kQueueFrames));
    EXPECT_TRUE(std::equal(taken.begin(), taken.end(), every.end() - PeaksClient::kQueueFrames));
    EXPECT_EQ(all.client().dropped(), 0);
}

TEST(PeaksClient, AnalysesNothingBeforePrepareOrAtABadRate)
{
    PeaksRig rig;
    const auto x = livelySignal(8192);
    EXPECT_TRUE(rig.play(x, 64).empty());
    for (double rate : {0.0, -44100.0, double{NAN}})
        EXPECT_EQ(rig.client().prepare(rate, 64).status(), Result::kError) << rate;
    EXPECT_TRUE(rig.play(x, 64).empty());
    rig.prepare();
    EXPECT_EQ(rig.play(x, 64).size(), (8192 - 2048) / 512 + 1);
}

} // namespace
