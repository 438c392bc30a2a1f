// The quality benchmark's figures on small hand-made voice streams: each
// counts what it names and nothing else.

#include "QualityMetrics.hpp"

#include "AudioTestSupport.hpp"

#include <gtest/gtest.h>

namespace
{

using namespace tarno::bench;
using namespace tarno::tools;
using namespace tarno::analysis;
using namespace tarno::testsupport;

constexpr double A = 1.0, S = 2.0, R = 3.0, T = 4.0, O = 0.0; // state codes

// One frame of the single slot that the stream in these cases holds.
struct Voice
{
    double state, freqHz;
};

// One slot; the input has one peak per frame at the given frequency (0 for
// none).
struct Fixture
{
    std::vector<Voice> slot;
    std::vector<double> peakHz;
};

// Feeds the slot and the input peaks to the figures in step, one frame per entry of slot, so
// peakHz must have at least as many entries. Every magnitude is fixed at 0.5, which leaves state
// and frequency as what tells the cases apart.
QualityFigures figuresOf(const Fixture& f, const std::vector<KnownOnset>& onsets = {})
{
    VoiceStream stream;
    std::vector<PeakFrame> peaks;
    for (std::size_t k = 0; k < f.slot.size(); ++k)
    {
        stream.addFrame({f.slot[k].state}, {0.5}, {f.slot[k].freqHz});
        PeakFrame frame;
        if (f.peakHz[k] > 0.0)
            frame.peaks.push_back({f.peakHz[k], 0.5});
        // A frame without a peak is pushed empty, so that peaks[k] still belongs to frame k of the
        // stream.
        peaks.push_back(frame);
    }
    return voiceFigures(peaks, stream, onsets, FrameTiming{});
}

TEST(QualityMetrics, CountsTakenVoicesFlipsShortRunsAndJumps)
{
    // In the third case the voice leaves 440 Hz while its peak goes on (taken), spends one frame
    // at 660 (short run) and comes back at 441, some 4 cents from where it began (flip). Both
    // moves are retriggers, so neither is a jump. In the last case 440 to 470 Hz is about 114
    // cents and counts, while 470 to 480 is about 36 and does not.
    const struct
    {
        const char* what;
        Fixture fixture;
        long taken, flips, shortRuns, jumps;
    } cases[] = {
        {"released while its partial goes on",
         {{{A, 440}, {S, 440}, {S, 440}, {R, 440}, {O, 440}}, {440, 440, 440, 440, 440}},
         1,
         0,
         0,
         0},
        {"released when its partial ends",
         {{{A, 440}, {S, 440}, {S, 440}, {R, 440}, {O, 440}}, {440, 440, 440, 0, 0}},
         0,
         0,
         0,
         0},
        {"A, B, A in consecutive frames",
         {{{A, 440}, {S, 440}, {S, 440}, {T, 660}, {T, 441}, {S, 441}, {S, 441}},
          {440, 440, 440, 440, 440, 440, 440}},
         1,
         1,
         1,
         0},
        {"a run of two frames; a run that reaches the end is not short",
         {{{A, 440}, {S, 440}, {R, 440}, {A, 550}}, {0, 0, 0, 0}},
         0,
         0,
         1,
         0},
        {"steps over and under a semitone",
         {{{A, 440}, {S, 470}, {S, 480}, {S, 480}}, {0, 0, 0, 0}},
         0,
         0,
         0,
         1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const QualityFigures fig = figuresOf(c.fixture);
        EXPECT_EQ(fig.takenLive, c.taken);
        EXPECT_EQ(fig.flips, c.flips);
        EXPECT_EQ(fig.shortRuns, c.shortRuns);
        EXPECT_EQ(fig.jumps, c.jumps);
    }
}

TEST(QualityMetrics, VoicedEnergyAndOnsetDelays)
{
    // Frame k is centred on (1024 + 512 k) / 44100 s; an onset at frame 2's
    // centre, voiced from frame 4, is two frames late.
    const double frame2Sec = (1024.0 + 2 * 512.0) / 44100.0;
    const Fixture late{{{O, 0}, {O, 0}, {O, 0}, {O, 0}, {A, 300}, {S, 300}},
                       {300, 300, 300, 300, 300, 300}};
    // The voice at 300 Hz lies about 6 cents from the first onset, which is found, and an octave
    // from the second, which is missed.
    const QualityFigures fig = figuresOf(late, {{frame2Sec, 301.0, 1.0}, {frame2Sec, 600.0, 1.0}});
    EXPECT_EQ(fig.onsetsFound, 1);
    EXPECT_EQ(fig.onsetsMissed, 1);
    EXPECT_DOUBLE_EQ(fig.onsetDelayFrames, 2.0);
    EXPECT_DOUBLE_EQ(fig.voicedFraction, 2.0 / 6.0);
}

TEST(QualityMetrics, SpectralSnrComparesMagnitudesOnly)
{
    const auto x = sine(440.0, 0.5, 8192, 44100.0);
    const auto quieter = sine(440.0, 0.45, 8192, 44100.0);
    const auto shifted = sine(440.0, 0.5, 8192, 44100.0, 1.0);
    // The amplitudes differ by 0.05 against 0.5, a ratio of 10, hence 20 dB.
    EXPECT_NEAR(spectralSnrDb(x, quieter, FrameTiming{}), 20.0, 0.01);
    EXPECT_GT(spectralSnrDb(x, shifted, FrameTiming{}), 60.0); // phase does not count
    // Against an empty signal the error is the whole of x, a ratio of 1 and so 0 dB.
    EXPECT_NEAR(spectralSnrDb(x, {}, FrameTiming{}), 0.0, 1e-9);
}

// A bass partial at 100 Hz and an equal one at 1 kHz: half the energy lies
// below 160 Hz, and the low band counts only what the output keeps there.
TEST(QualityMetrics, TheLowBandIsTheShareOfTheBassTheOutputKeeps)
{
    const auto mix = [](double lowAmp, double highAmp)
    {
        auto out = sine(100.0, lowAmp, 8192, 44100.0);
        const auto high = sine(1000.0, highAmp, 8192, 44100.0);
        for (std::size_t n = 0; n < out.size(); ++n)
            out[n] += high[n];
        return out;
    };
    const auto input = mix(0.5, 0.5);
    const struct
    {
        const char* what;
        std::vector<float> output;
        double lowBandDb, toleranceDb;
    } cases[] = {
        {"all of it", input, 0.0, 0.05},
        {"the bass at half its amplitude", mix(0.25, 0.5), -6.02, 0.05},
        {"the bass twice as loud", mix(1.0, 0.5), 6.02, 0.05},
        // Only the upper partial's leakage is left below 160 Hz.
        {"no bass", mix(0.0, 0.5), -100.0, 40.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const QualityFigures fig = spectralFigures(input, c.output, FrameTiming{});
        EXPECT_NEAR(fig.lowShare, 0.5, 0.01);
        EXPECT_NEAR(fig.lowBandDb, c.lowBandDb, c.toleranceDb);
    }
}

} // namespace
