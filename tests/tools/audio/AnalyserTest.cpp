// The peak analyser: accuracy on known sines, what it keeps, its frames,
// sound files, and the built tarno-analyse's errors.

#include "AudioTestSupport.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/analyse/PeakAnalyser.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace
{

using namespace tarno::tools;
using namespace tarno::testsupport;

// Checks the peak analyser against sines whose frequency and level are known, then the reading and
// writing of sound files, then the analysis tool as a whole. Most analyser tests build a signal,
// pass one window of it to analyseFrame(), and compare the peaks, which come loudest first.
// analyse() cuts a longer signal into overlapping windows and gives each a time. The last test
// runs the built tool on files it has written and reads back the frames file of its final,
// successful run.
constexpr double kRate = 44100.0;

TEST(PeakAnalyser, RecoversASteadySineWithinACentAndATenthOfADecibel)
{
    struct Case
    {
        WindowKind window;
        double freqHz;
        double amp;
        double phase;
    };
    // One bin is 44100 / 2048 = 21.533 Hz, so 100.5 times that lies midway between two bins, the
    // farthest a sine can be from a bin centre. 98.765 Hz makes only about 4.6 cycles in the
    // window.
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
        // analyseFrame() gets a pointer without a length, so the buffer must hold a full window,
        // 2048 samples by default.
        const auto x = sine(c.freqHz, c.amp, 2048, kRate, c.phase);
        const auto peaks = analyser.analyseFrame(x.data());
        // Stops the test here, since the lines below read the first peak.
        ASSERT_FALSE(peaks.empty());
        // At 440 Hz a cent is about 0.25 Hz, some 85 times finer than a bin, so picking the
        // nearest bin could not pass: the frequency has to be estimated between bins.
        EXPECT_LT(std::abs(cents(peaks[0].freqHz, c.freqHz)), 1.0);
        // The magnitude is the sine's own amplitude, with the window's gain taken out; 0.1 dB
        // allows an error of about 1.2 percent.
        EXPECT_LT(std::abs(dB(peaks[0].magLinear) - dB(c.amp)), 0.1);
        // Anything else found is a sidelobe, below the window's highest.
        const double sidelobeDb = c.window == WindowKind::hann ? -31.0 : -92.0;
        if (peaks.size() > 1)
        {
            // With the 8 dB of room, a second peak must lie at least 23 dB under the first for
            // Hann and 84 dB for Blackman-Harris.
            EXPECT_LT(dB(peaks[1].magLinear) - dB(peaks[0].magLinear), sidelobeDb + 8.0);
        }
    }
}

TEST(PeakAnalyser, ResolvesTwoSinesThreeBinsApart)
{
    const double binHz = kRate / 2048.0;
    // The main lobe reaches four bins to each side for Blackman-Harris and two for Hann, so sines
    // three bins apart overlap. Their phase decides whether the overlap adds or cancels, hence the
    // four phases.
    for (WindowKind window : {WindowKind::blackmanHarris, WindowKind::hann})
        for (double phase : {0.0, 1.0, 2.0, 3.0})
        {
            SCOPED_TRACE(std::string(windowName(window)) + " phase " + std::to_string(phase));
            // Bin 100.3 is about 2160 Hz and bin 103.3 about 2224 Hz, so neither sine sits on a
            // bin centre.
            const double lowHz = 100.3 * binHz;
            const double highHz = lowHz + 3.0 * binHz;
            auto x = sine(lowHz, 0.4, 2048, kRate);
            const auto y = sine(highHz, 0.4, 2048, kRate, phase);
            for (std::size_t n = 0; n < x.size(); ++n)
                x[n] += y[n];
            AnalysisSettings settings;
            settings.window = window;
            PeakAnalyser analyser(settings, kRate);
            auto peaks = analyser.analyseFrame(x.data());
            ASSERT_GE(peaks.size(), 2u);
            // Weaker peaks may follow, so only the two loudest are kept. Both sines are equally
            // loud and can come in either order, so they are sorted by frequency before being
            // compared.
            peaks.resize(2);
            std::sort(peaks.begin(), peaks.end(),
                      [](const auto& a, const auto& b) { return a.freqHz < b.freqHz; });
            // A quarter of a bin is about 5.4 Hz. This is much looser than for a single sine,
            // because each lobe disturbs the other's peak.
            EXPECT_NEAR(peaks[0].freqHz, lowHz, 0.25 * binHz);
            EXPECT_NEAR(peaks[1].freqHz, highHz, 0.25 * binHz);
            EXPECT_NEAR(dB(peaks[0].magLinear), dB(0.4), 1.0);
            EXPECT_NEAR(dB(peaks[1].magLinear), dB(0.4), 1.0);
        }
}

TEST(PeakAnalyser, KeepsTheLoudestPeaksAboveTheThresholdUpToTheLimit)
{
    // 6 kHz lies under the threshold and 12 kHz over the frequency limit.
    const struct
    {
        // 3e-5 is about -90 dB, while the quietest part to be kept, 0.01, is -40 dB. The 12 kHz
        // part is the loudest of all, so it would come first if the frequency limit were not
        // applied.
        double freqHz, amp;
    } parts[] = {{1500.0, 0.1}, {500.0, 0.5}, {3000.0, 0.01}, {6000.0, 3e-5}, {12000.0, 0.9}};
    std::vector<float> x(2048, 0.0f);
    for (const auto& p : parts)
    {
        const auto s = sine(p.freqHz, p.amp, x.size(), kRate);
        for (std::size_t n = 0; n < x.size(); ++n)
            x[n] += s[n];
    }
    const struct
    {
        std::size_t maxPeaks;
        // Ordered by level, not by frequency or by place in the signal: 0.5, then 0.1, then 0.01.
        // A limit of 64 still gives three, so no sidelobe may be counted as a peak.
        std::vector<double> expectedHz;
    } cases[] = {{1, {500.0}}, {2, {500.0, 1500.0}}, {64, {500.0, 1500.0, 3000.0}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.maxPeaks);
        AnalysisSettings settings;
        settings.maxPeaks = c.maxPeaks;
        PeakAnalyser analyser(settings, kRate);
        const auto peaks = analyser.analyseFrame(x.data());
        ASSERT_EQ(peaks.size(), c.expectedHz.size());
        for (std::size_t i = 0; i < peaks.size(); ++i)
            EXPECT_LT(std::abs(cents(peaks[i].freqHz, c.expectedHz[i])), 1.0);
    }
}

TEST(PeakAnalyser, FindsNoPeakInAFrameWithANonFiniteSample)
{
    PeakAnalyser analyser(AnalysisSettings{}, kRate);
    for (float bad : {NAN, INFINITY, -INFINITY})
    {
        auto x = sine(440.0, 0.5, 2048, kRate);
        // One such sample spreads into every bin of the transform, so no peak of this frame could
        // be relied on. The result is an empty list, not an exception.
        x[1000] = bad;
        EXPECT_TRUE(analyser.analyseFrame(x.data()).empty()) << bad;
    }
}

TEST(PeakAnalyser, AnalysesWholeWindowsOnlyAndTimesTheirCentres)
{
    AnalysisSettings settings; // 2048, hop 512
    PeakAnalyser analyser(settings, kRate);
    const struct
    {
        // From 2048 samples on, the count is (samples - 2048) / 512 + 1, rounded down: 2559 gives
        // 1 and 3072 gives 3. Samples left over at the end are dropped, not padded.
        std::size_t samples, frames;
    } cases[] = {{0, 0}, {2047, 0}, {2048, 1}, {2048 + 511, 1}, {2048 + 2 * 512, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.samples);
        const auto frames = analyser.analyse(sine(440.0, 0.5, c.samples, kRate));
        ASSERT_EQ(frames.size(), c.frames);
        // Frame k starts at sample 512 * k and its centre is 1024 samples later: frame 0 is at
        // about 0.0232 s and frame 2 at 2048 / 44100, about 0.0464 s.
        for (std::size_t k = 0; k < frames.size(); ++k)
            EXPECT_DOUBLE_EQ(frames[k].timeSec, (1024.0 + 512.0 * static_cast<double>(k)) / kRate);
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
    std::vector<Case> cases;
    // Starts from the default settings and changes one of them, so each case can be refused for a
    // single reason.
    auto with = [](auto change)
    {
        AnalysisSettings s;
        change(s);
        return s;
    };
    cases.push_back({"window", with([](auto& s) { s.windowSize = 2; }), kRate});
    cases.push_back({"hop", with([](auto& s) { s.hop = 0; }), kRate});
    // 4097 is larger than the default window, so only its being odd is wrong; the 1024 in the next
    // case is even and only too short.
    cases.push_back({"odd FFT", with([](auto& s) { s.fftSize = 4097; }), kRate});
    cases.push_back({"FFT below window", with([](auto& s) { s.fftSize = 1024; }), kRate});
    cases.push_back({"peaks", with([](auto& s) { s.maxPeaks = 0; }), kRate});
    cases.push_back({"limit", with([](auto& s) { s.maxFreqHz = 0.0; }), kRate});
    // NaN makes every ordered comparison false, so a test such as "below the minimum" alone would
    // let it through.
    cases.push_back({"threshold", with([](auto& s) { s.thresholdDb = NAN; }), kRate});
    cases.push_back({"rate", AnalysisSettings{}, 0.0});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The constructor itself must refuse, so an analyser with bad settings never exists.
        EXPECT_THROW(PeakAnalyser(c.settings, c.rate), std::invalid_argument);
    }
}

TEST(AudioFile, MixesChannelsToMonoAndWritesWhatItReads)
{
    TempFolder folder("mix");
    const std::string stereo = (folder / "stereo.wav").string();
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(stereo.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        // Samples alternate between left and right, and mono is their mean: (0.5 + 0) / 2 and
        // (-0.25 + 0.75) / 2 both give 0.25, and the last pair gives 1.
        const float frames[] = {0.5f, 0.0f, -0.25f, 0.75f, 1.0f, 1.0f};
        // The count is in frames of two samples each, so 3 covers all six values.
        ASSERT_EQ(sf_writef_float(f, frames, 3), 3);
        // Closing completes the file, so it must come before readMono() opens it.
        sf_close(f);
    }
    const MonoAudio mono = readMono(stereo);
    EXPECT_EQ(mono.sampleRate, 48000.0);
    ASSERT_EQ(mono.samples.size(), 3u);
    EXPECT_FLOAT_EQ(mono.samples[0], 0.25f);
    EXPECT_FLOAT_EQ(mono.samples[1], 0.25f);
    EXPECT_FLOAT_EQ(mono.samples[2], 1.0f);

    // 24-bit: within one step; beyond full scale clipped, not wrapped.
    const std::string out = (folder / "out.wav").string();
    writeWav(out, {0.5f, -0.3f, 1.7f, -2.0f}, 22050.0);
    const MonoAudio back = readMono(out);
    EXPECT_EQ(back.sampleRate, 22050.0);
    ASSERT_EQ(back.samples.size(), 4u);
    EXPECT_NEAR(back.samples[0], 0.5f, 1e-6);
    EXPECT_NEAR(back.samples[1], -0.3f, 1e-6);
    // The largest positive 24-bit value is one step, about 1.2e-7, short of 1.0, which the
    // tolerance of 1e-6 covers.
    EXPECT_NEAR(back.samples[2], 1.0f, 1e-6);
    EXPECT_NEAR(back.samples[3], -1.0f, 1e-6);

    EXPECT_THROW(readMono((folder / "missing.wav").string()), AudioFileError);
    EXPECT_THROW(writeWav((folder / "no/such/folder.wav").string(), {0.0f}, 44100.0),
                 AudioFileError);
}

TEST(TarnoAnalyse, ReportsBadInputWithAClearErrorAndStatus)
{
    TempFolder folder("analyse-errors");
    // 1000 samples are fewer than the default window of 2048, so not even one frame fits.
    const std::string shortWav = (folder / "short.wav").string();
    writeWav(shortWav, sine(440.0, 0.5, 1000, kRate), kRate);
    const std::string longWav = (folder / "long.wav").string();
    writeWav(longWav, sine(440.0, 0.5, 8192, kRate), kRate);
    std::ofstream(folder / "text.wav") << "not a sound\n";
    const std::string text = (folder / "text.wav").string();
    const std::string out = (folder / "out.frames").string();

    // Trouble with a file gives status 1, a bad or missing argument status 2. The successful case
    // has to stay last, because the checks after the loop read the file it writes.
    const struct
    {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"'" + (folder / "missing.wav").string() + "' '" + out + "'", 1, "cannot read"},
        {"'" + text + "' '" + out + "'", 1, "cannot read"},
        {"'" + shortWav + "' '" + out + "'", 1, "shorter than one window"},
        {"'" + longWav + "' '" + (folder / "no/dir/x.frames").string() + "'", 1, "cannot write"},
        {"--hop 0 '" + longWav + "' '" + out + "'", 2, "--hop"},
        {"--window kaiser '" + longWav + "' '" + out + "'", 2, "--window"},
        {"--fft-size 1000 '" + longWav + "' '" + out + "'", 2, "FFT size"},
        {"'" + longWav + "'", 2, "OUT"},
        {"--size 1024 --hop 256 --window hann '" + longWav + "' '" + out + "'", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = folder.run(TARNO_ANALYSE_TOOL, c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }

    // The last run: (8192 - 1024) / 256 + 1 frames, after the header.
    std::ifstream in(out);
    std::string line;
    int frames = 0;
    bool settings = false;
    while (std::getline(in, line))
    {
        if (line.rfind("# settings: rate=44100 window=1024 hop=256", 0) == 0)
            settings = true;
        // Lines that start with # are header text; each other line that is not empty is one frame
        // and must hold the bar between frequencies and magnitudes.
        if (!line.empty() && line[0] != '#')
        {
            ++frames;
            EXPECT_NE(line.find(" | "), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(settings);
    // 7168 / 256 is 28 hops, plus the first window makes 29.
    EXPECT_EQ(frames, 29);
}

} // namespace
