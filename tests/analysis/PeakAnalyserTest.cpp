// The peak analysis: accuracy on known sines, what it keeps, how it frames
// a stream whatever its chunks, unsafe samples, and the settings it refuses.

#include "analysis/PeakAnalyser.hpp"

#include "analysis/FrameSpectrum.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace tarno::analysis;

// At this rate a 2048-sample window gives bins 44100 / 2048 = 21.533 Hz apart. The tolerances in
// bins and the test frequency 21.533 * 100.5 below both rest on that spacing, so another rate
// would move that sine off its half-bin position.
constexpr double kRate = 44100.0;
const double kPi = std::acos(-1.0);

// The phase is in radians. Each sample is worked out from its index rather than by adding up a
// phase step, so long signals gather no drift.
std::vector<double> sine(double freqHz, double amp, std::size_t count, double phase = 0.0)
{
    std::vector<double> x(count);
    for (std::size_t n = 0; n < count; ++n)
        x[n] = amp * std::sin(2.0 * kPi * freqHz * static_cast<double>(n) / kRate + phase);
    return x;
}

// x is a copy that takes the sum. The loop is bounded by x alone, so y must be at least as long.
std::vector<double> plus(std::vector<double> x, const std::vector<double>& y)
{
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] += y[n];
    return x;
}

// The result is signed, so callers take its absolute value. One cent at 440 Hz is about 0.25 Hz.
double cents(double aHz, double bHz)
{
    return 1200.0 * std::log2(aHz / bHz);
}

double dB(double linear)
{
    return 20.0 * std::log10(linear);
}

// The parameter is a plain function pointer, so only lambdas without captures fit. Returning the
// changed settings lets a table of cases build each one in place.
AnalysisSettings with(void (*change)(AnalysisSettings&))
{
    AnalysisSettings s;
    change(s);
    return s;
}

// Every frame of a signal pushed in chunks of `chunk` samples.
std::vector<std::vector<SpectralPeak>>
framesInChunks(PeakAnalyser& analyser, const std::vector<double>& x, std::size_t chunk)
{
    // The analyser is not cleared here: a caller that wants a fresh stream calls clear first,
    // while one that continues an earlier input relies on its being kept.
    std::vector<std::vector<SpectralPeak>> frames;
    // The last chunk is cut to what is left: 20000 samples in chunks of 8192 go in as 8192, 8192
    // and 3616. A chunk of 0 would never end the loop.
    for (std::size_t start = 0; start < x.size(); start += chunk)
        analyser.push(x.data() + start, std::min(chunk, x.size() - start),
                      [&](const std::vector<SpectralPeak>& peaks) { frames.push_back(peaks); });
    return frames;
}

// The comparison is exact, with no tolerance, and covers the order of the peaks too. It is meant
// for two routes that must do the same arithmetic on the same samples.
void expectSamePeaks(const std::vector<SpectralPeak>& a, const std::vector<SpectralPeak>& b)
{
    // Stops before the loop when the lengths differ, since the loop would otherwise index past the
    // end of b. It leaves only this helper; the calling test goes on.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ(a[i].freqHz, b[i].freqHz) << i;
        EXPECT_EQ(a[i].magLinear, b[i].magLinear) << i;
    }
}

TEST(PeakAnalyser, RecoversASteadySineWithinACentAndATenthOfADecibel)
{
    struct Case
    {
        WindowKind window;
        double freqHz;
        double amp;
        double phase;
    };
    // Each frequency strains the estimate differently. 98.765 Hz makes only about 4.6 cycles in
    // the window, which puts its mirror image at negative frequency about 9 bins away, and 21.533
    // * 100.5 lies midway between two multiples of the bin spacing.
    const Case cases[] = {
        {WindowKind::blackmanHarris, 440.0, 0.5, 0.0},
        {WindowKind::blackmanHarris, 1234.567, 0.1, 1.0},       // between bins
        {WindowKind::blackmanHarris, 98.765, 0.8, 2.0},         // few cycles per bin
        {WindowKind::blackmanHarris, 7777.7, 0.001, 0.5},       // -60 dB
        {WindowKind::blackmanHarris, 21.533 * 100.5, 0.3, 0.3}, // half a bin off
        {WindowKind::hann, 440.0, 0.5, 0.0},
        {WindowKind::hann, 1234.567, 0.1, 1.0},
        {WindowKind::hann, 21.533 * 100.5, 0.3, 0.3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(windowName(c.window)) + " " + std::to_string(c.freqHz) + " Hz");
        AnalysisSettings settings;
        settings.window = c.window;
        PeakAnalyser analyser(settings, kRate);
        const auto x = sine(c.freqHz, c.amp, 2048, c.phase);
        const auto peaks = analyser.analyseFrame(x.data());
        ASSERT_FALSE(peaks.empty());
        EXPECT_LT(std::abs(cents(peaks[0].freqHz, c.freqHz)), 1.0);
        EXPECT_LT(std::abs(dB(peaks[0].magLinear) - dB(c.amp)), 0.1);
        // Anything else found is a sidelobe, below the window's highest.
        const double sidelobeDb = c.window == WindowKind::hann ? -31.0 : -92.0;
        // Peaks come loudest first, so checking the second one bounds all that follow. The limit
        // is relative to the main peak, with 8 dB of slack: 23 dB down for Hann and 84 dB down for
        // Blackman-Harris.
        if (peaks.size() > 1)
        {
            EXPECT_LT(dB(peaks[1].magLinear) - dB(peaks[0].magLinear), sidelobeDb + 8.0);
        }
    }
}

TEST(PeakAnalyser, ResolvesTwoSinesThreeBinsApart)
{
    const double binHz = kRate / 2048.0;
    // Three bins apart, the main lobes of both windows overlap (4 bins wide for Hann, 8 for
    // Blackman-Harris). How they add up between the sines depends on the relative phase, so
    // several phases are tried.
    for (WindowKind window : {WindowKind::blackmanHarris, WindowKind::hann})
        for (double phase : {0.0, 1.0, 2.0, 3.0})
        {
            SCOPED_TRACE(std::string(windowName(window)) + " phase " + std::to_string(phase));
            // The fraction 0.3 keeps both sines, at bins 100.3 and 103.3, off the bin centres.
            const double lowHz = 100.3 * binHz;
            const double highHz = lowHz + 3.0 * binHz;
            const auto x = plus(sine(lowHz, 0.4, 2048), sine(highHz, 0.4, 2048, phase));
            AnalysisSettings settings;
            settings.window = window;
            PeakAnalyser analyser(settings, kRate);
            auto peaks = analyser.analyseFrame(x.data());
            ASSERT_GE(peaks.size(), 2u);
            // Keeps the two loudest, then orders them by frequency. The sines are equally loud, so
            // their order by level could fall either way.
            peaks.resize(2);
            std::sort(peaks.begin(), peaks.end(),
                      [](const auto& a, const auto& b) { return a.freqHz < b.freqHz; });
            // The overlapping lobes pull at each other, so the tolerance is a quarter bin (about
            // 5.4 Hz) and 1 dB, not the cent and tenth of a decibel of a lone sine.
            EXPECT_NEAR(peaks[0].freqHz, lowHz, 0.25 * binHz);
            EXPECT_NEAR(peaks[1].freqHz, highHz, 0.25 * binHz);
            EXPECT_NEAR(dB(peaks[0].magLinear), dB(0.4), 1.0);
            EXPECT_NEAR(dB(peaks[1].magLinear), dB(0.4), 1.0);
        }
}

TEST(PeakAnalyser, KeepsTheLoudestPeaksAboveTheThresholdWithinTheLimits)
{
    // 6 kHz lies under the threshold and 12 kHz over the upper limit.
    const struct
    {
        // The 12 kHz sine is the loudest of all. If the count limit were applied before the
        // frequency limits, it would use up the only place in the first case and leave no peak.
        // The list is not in order of level, so the expected order shows the sorting.
        double freqHz, amp;
    } parts[] = {{1500.0, 0.1}, {500.0, 0.5}, {3000.0, 0.01}, {6000.0, 3e-5}, {12000.0, 0.9}};
    std::vector<double> x(2048, 0.0);
    for (const auto& p : parts)
        x = plus(x, sine(p.freqHz, p.amp, x.size()));
    const struct
    {
        std::size_t maxPeaks;
        double minFreqHz;
        // Loudest first. In the last case the lower limit lies above the upper one, which is
        // accepted and gives an empty list.
        std::vector<double> expectedHz;
    } cases[] = {{1, 0.0, {500.0}},
                 {2, 0.0, {500.0, 1500.0}},
                 {64, 0.0, {500.0, 1500.0, 3000.0}},
                 {64, 1000.0, {1500.0, 3000.0}},
                 {64, 20000.0, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.maxPeaks) + " from " + std::to_string(c.minFreqHz));
        AnalysisSettings settings;
        settings.maxPeaks = c.maxPeaks;
        settings.minFreqHz = c.minFreqHz;
        PeakAnalyser analyser(settings, kRate);
        const auto peaks = analyser.analyseFrame(x.data());
        // With room for 64 peaks, an exact count also shows that no sidelobe is reported as a
        // peak.
        ASSERT_EQ(peaks.size(), c.expectedHz.size());
        for (std::size_t i = 0; i < peaks.size(); ++i)
            EXPECT_LT(std::abs(cents(peaks[i].freqHz, c.expectedHz[i])), 1.0);
    }
}

TEST(PeakAnalyser, TakesNaNAsSilenceAndHoldsInfiniteAndHugeSamples)
{
    PeakAnalyser analyser(AnalysisSettings{}, kRate);
    const auto clean = sine(440.0, 0.5, 2048);
    auto zeroed = clean;
    // Sample 1000 is close to the window's centre at 1024, where the weight is nearly full, so the
    // taper cannot hide a bad value.
    zeroed[1000] = 0.0;
    const std::vector<SpectralPeak> silentSample = analyser.analyseFrame(zeroed.data());
    // NaN and a denormal read exactly as a silent sample.
    for (double bad : {double{NAN}, -double{NAN}, 1e-310})
    {
        SCOPED_TRACE(bad);
        auto x = clean;
        x[1000] = bad;
        expectSamePeaks(analyser.analyseFrame(x.data()), silentSample);
    }
    // An infinite or absurd sample is a click, held at the limit: the
    // frame's peaks stay finite.
    for (double bad : {double{INFINITY}, -double{INFINITY}, 1e300})
    {
        SCOPED_TRACE(bad);
        auto x = clean;
        x[1000] = bad;
        const auto peaks = analyser.analyseFrame(x.data());
        EXPECT_FALSE(peaks.empty());
        for (const SpectralPeak& p : peaks)
        {
            // 1e300 is finite, but its square overflows a double, so holding back infinities alone
            // would not keep the peaks finite.
            EXPECT_TRUE(std::isfinite(p.freqHz) && std::isfinite(p.magLinear));
            EXPECT_LE(p.magLinear, FrameSpectrum::kMaxSample);
        }
    }
}

TEST(PeakAnalyser, AnalysesWholeWindowsOnlyAndTimesTheirCentres)
{
    AnalysisSettings settings; // 2048, hop 512
    PeakAnalyser analyser(settings, kRate);
    // From 2048 samples on, the count is 1 + (samples - 2048) / 512 rounded down: 2559 gives 1 and
    // 3072 gives 3. One analyser serves all the cases, so the counts hold only if analyse carries
    // nothing over from the call before.
    const struct
    {
        std::size_t samples, frames;
    } cases[] = {{0, 0}, {2047, 0}, {2048, 1}, {2048 + 511, 1}, {2048 + 2 * 512, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.samples);
        const auto x = sine(440.0, 0.5, c.samples);
        const auto frames = analyser.analyse(std::vector<float>(x.begin(), x.end()));
        ASSERT_EQ(frames.size(), c.frames);
        for (std::size_t k = 0; k < frames.size(); ++k)
            EXPECT_DOUBLE_EQ(frames[k].timeSec, (1024.0 + 512.0 * static_cast<double>(k)) / kRate);
    }
    EXPECT_EQ(analyser.delaySamples(), 1024u);
}

// Frame k is the window at k * hop, however the stream is cut: chunks of
// one sample, of an odd size and of many windows, a hop longer than the
// window, and an FFT length with factors of 3 and 5.
TEST(PeakAnalyser, FramesAStreamTheSameWhateverItsChunks)
{
    const auto x = plus(sine(440.0, 0.5, 20000), sine(3100.0, 0.05, 20000, 1.0));
    const AnalysisSettings settingsList[] = {
        AnalysisSettings{},
        with([](AnalysisSettings& s) { s.hop = 3000; }),
        with(
            [](AnalysisSettings& s)
            {
                s.windowSize = 1000;
                s.hop = 333;
                s.window = WindowKind::hann;
            }),
    };
    for (const AnalysisSettings& settings : settingsList)
    {
        SCOPED_TRACE("hop " + std::to_string(settings.hop));
        PeakAnalyser analyser(settings, kRate);
        std::vector<std::vector<SpectralPeak>> byWindow;
        // The reference cuts each window straight from the signal, stopping at the last whole one:
        // 36 frames for the default settings, 6 for a hop of 3000. That hop leaves 952 samples
        // between windows that belong to no frame.
        for (std::size_t start = 0; start + settings.windowSize <= x.size(); start += settings.hop)
            byWindow.push_back(analyser.analyseFrame(x.data() + start));
        for (std::size_t chunk : {std::size_t{1}, std::size_t{77}, std::size_t{8192}})
        {
            SCOPED_TRACE("chunks of " + std::to_string(chunk));
            // Drops the tail of the previous chunk size and its place in the hop; without this the
            // next run would start in the middle of a frame.
            analyser.clear();
            const auto frames = framesInChunks(analyser, x, chunk);
            ASSERT_EQ(frames.size(), byWindow.size());
            for (std::size_t k = 0; k < frames.size(); ++k)
                expectSamePeaks(frames[k], byWindow[k]);
        }
    }
}

// After a change of settings the new analyser goes on from the old one's
// input: its first frame comes at the old pace, over the newest samples.
TEST(PeakAnalyser, ContinuesAnotherAnalysersInputAtItsPace)
{
    const auto x = sine(440.0, 0.5, 12000);
    PeakAnalyser before(AnalysisSettings{}, kRate); // 2048, hop 512
    // The old analyser's frames end at samples 2048 and 2560, so at 2660 the next is due at 3072,
    // which is 412 samples on.
    const std::size_t switchAt = 2048 + 512 + 100;  // 412 samples before the next frame
    ASSERT_EQ(
        framesInChunks(before, std::vector<double>(x.begin(), x.begin() + switchAt), 64).size(),
        2u);

    struct Case
    {
        // firstFrameEnd is counted from the start of x and lies one past the last sample of the
        // first window.
        std::size_t windowSize, hop, firstFrameEnd;
    };
    // The first frame comes after the shorter of the new hop and the old analyser's remaining
    // wait, here min(256, 412) and min(1024, 412), unless the window is not yet full. A 4096
    // window taking over 2048 samples needs 2048 more.
    const Case cases[] = {
        {1024, 256, switchAt + 256},  // its own hop comes first
        {1024, 1024, switchAt + 412}, // the old pace
        {4096, 512, switchAt + 2048}, // waits until its window is full
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.windowSize);
        AnalysisSettings settings;
        settings.windowSize = c.windowSize;
        settings.hop = c.hop;
        PeakAnalyser after(settings, kRate);
        after.continueFrom(before);
        // One sample past the expected end is pushed, singly, to show that no second frame follows
        // at once.
        const auto frames = framesInChunks(
            after, std::vector<double>(x.begin() + switchAt, x.begin() + c.firstFrameEnd + 1), 1);
        ASSERT_EQ(frames.size(), 1u);
        // Comparing against the window that ends exactly at firstFrameEnd catches a frame that is
        // early or late by a sample. In the first case it starts at 1892, so 768 of its samples
        // come from the old analyser.
        expectSamePeaks(frames[0], after.analyseFrame(x.data() + c.firstFrameEnd - c.windowSize));
    }
}

TEST(PeakAnalyser, RefusesSettingsOutOfRange)
{
    struct Case
    {
        const char* what;
        AnalysisSettings settings;
        double rate;
    };
    // Each row changes one value and leaves the rest at their defaults, so the refusal can come
    // from that value alone: 4097 is long enough but odd, 1024 is even but shorter than the
    // window. NaN has rows of its own because it fails every ordered comparison, so a check such
    // as x < 0 would let it through.
    const Case cases[] = {
        {"window", with([](auto& s) { s.windowSize = 2; }), kRate},
        {"hop", with([](auto& s) { s.hop = 0; }), kRate},
        {"odd FFT", with([](auto& s) { s.fftSize = 4097; }), kRate},
        {"FFT below window", with([](auto& s) { s.fftSize = 1024; }), kRate},
        {"peaks", with([](auto& s) { s.maxPeaks = 0; }), kRate},
        {"upper limit", with([](auto& s) { s.maxFreqHz = -1.0; }), kRate},
        {"NaN upper limit", with([](auto& s) { s.maxFreqHz = NAN; }), kRate},
        {"lower limit", with([](auto& s) { s.minFreqHz = -1.0; }), kRate},
        {"NaN lower limit", with([](auto& s) { s.minFreqHz = NAN; }), kRate},
        {"threshold", with([](auto& s) { s.thresholdDb = NAN; }), kRate},
        {"rate", AnalysisSettings{}, 0.0},
        {"NaN rate", AnalysisSettings{}, NAN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(PeakAnalyser(c.settings, c.rate), std::invalid_argument);
    }
}

TEST(FastFftSize, TakesTheShortestEvenLengthOfFactorsTwoThreeAndFive)
{
    // The length must be even, so 0 and 1 both give 2. 4 * 1031 = 4124 goes up to 4320 = 32 * 27 *
    // 5, and a length that already fits, such as 4000, stays as it is.
    const struct
    {
        std::size_t atLeast, length;
    } cases[] = {{0, 2},
                 {1, 2},
                 {7, 8},
                 {2048, 2048},
                 {4000, 4000},
                 {4 * 1031, 4320},
                 {2 * 32749, 65536},
                 {8 * 32768, 262144}};
    for (const auto& c : cases)
        EXPECT_EQ(fastFftSize(c.atLeast), c.length) << c.atLeast;
    // The default padding of an odd window is rounded up the same way.
    EXPECT_EQ(PeakAnalyser(with([](auto& s) { s.windowSize = 1031; }), kRate).settings().fftSize,
              4320u);
}

} // namespace
