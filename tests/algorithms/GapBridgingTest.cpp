// Gap bridging: a partial that misses its peak for a few frames keeps its
// track (same id, same history) when it comes back within reach.

#include "TrackerTestSupport.hpp"
#include "algorithms/PartialTracking.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarno::algorithm
{
namespace
{

using testing::runFrame;
using testing::TrackParams;

// What the report says below 1 kHz in one frame: the track ids ("1",
// "1+3"; "" when none), and the frequency and level of the first entry.
struct Low
{
    std::string ids;
    double freq;
    double levelDb;
};

// Ten frames of a 440 Hz partial beside a steady 1500 Hz one, both at
// -6 dB; the lower one is missing for `drop` frames from frame 4 on and
// comes back at `backHz`.
std::vector<Low> lowerPartial(PartialTracking::Matcher matcher, std::int64_t gap, int drop,
                              double backHz, double fallDb = PartialTracking::kDefaultGapFallDb)
{
    PartialTracking tracker;
    tracker.setMatcher(matcher);
    tracker.setGap(gap);
    tracker.setGapFallDb(fallDb);
    TrackParams params; // minTrackLength 1: each frame reports itself
    std::vector<Low> lows;
    for (int frame = 0; frame < 10; ++frame)
    {
        std::vector<SinePeak> peaks{SinePeak{1500.0, -6.0, false}};
        if (frame < 4)
        {
            peaks.insert(peaks.begin(), SinePeak{440.0, -6.0, false});
        }
        else if (frame >= 4 + drop)
        {
            peaks.insert(peaks.begin(), SinePeak{backHz, -6.0, false});
        }
        Low low{"", 0.0, 0.0};
        for (const VoicePeak& voice : runFrame(tracker, peaks, params))
        {
            if (voice.freq < 1000.0)
            {
                if (low.ids.empty())
                {
                    low.freq = voice.freq;
                    low.levelDb = 20.0 * std::log10(voice.mag);
                }
                else
                {
                    low.ids += "+";
                }
                low.ids += std::to_string(voice.trackId);
            }
        }
        lows.push_back(low);
        tracker.prune();
    }
    return lows;
}

class GapBridging : public ::testing::TestWithParam<PartialTracking::Matcher>
{
};

INSTANTIATE_TEST_SUITE_P(, GapBridging,
                         ::testing::Values(PartialTracking::Matcher::Reference,
                                           PartialTracking::Matcher::Fast),
                         [](const ::testing::TestParamInfo<PartialTracking::Matcher>& info) {
                             return info.param == PartialTracking::Matcher::Fast ? "Fast"
                                                                                 : "Reference";
                         });

TEST_P(GapBridging, DropoutsWithinTheGapKeepTheTrack)
{
    struct Case
    {
        std::int64_t gap;
        int drop;
        double backHz;
        // Tracks reported below 1 kHz in frames 0..9.
        const char* ids[10];
    };
    // Ids: the lower partial is born first (1), the upper one second (2).
    const Case cases[] = {
        // Off: the dropout ends the track and the return is a new one.
        {0, 1, 440.0, {"1", "1", "1", "1", "", "3", "3", "3", "3", "3"}},
        // One frame bridged, by a gap of one or more.
        {1, 1, 440.0, {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
        {3, 1, 440.0, {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
        {2, 2, 441.0, {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}},
        // Longer than the gap: held for one frame, then ended.
        {1, 2, 440.0, {"1", "1", "1", "1", "1", "", "3", "3", "3", "3"}},
        // Back out of reach: a new track beside the held one, which ends
        // after its gap.
        {2, 1, 700.0, {"1", "1", "1", "1", "1", "1+3", "3", "3", "3", "3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "gap " << c.gap << ", " << c.drop
                                          << " frames missing, back at " << c.backHz << " Hz");
        const std::vector<Low> lows = lowerPartial(GetParam(), c.gap, c.drop, c.backHz);
        for (int frame = 0; frame < 10; ++frame)
        {
            EXPECT_EQ(lows[static_cast<std::size_t>(frame)].ids, c.ids[frame]) << "frame " << frame;
        }
    }
}

TEST_P(GapBridging, HeldFramesKeepTheFrequencyAndFade)
{
    const double fallDb = 10.0;
    const std::vector<Low> lows = lowerPartial(GetParam(), 3, 2, 440.0, fallDb);
    EXPECT_EQ(lows[4].freq, 440.0);
    EXPECT_NEAR(lows[4].levelDb, -6.0 - fallDb, 1e-9);
    EXPECT_EQ(lows[5].freq, 440.0);
    EXPECT_NEAR(lows[5].levelDb, -6.0 - 2.0 * fallDb, 1e-9);
    EXPECT_NEAR(lows[6].levelDb, -6.0, 1e-9);
}

TEST(GapBridgingSettings, RejectsWhatWouldBreakTheContract)
{
    PartialTracking tracker;
    EXPECT_EQ(tracker.gap(), 0);
    tracker.setGap(-4);
    EXPECT_EQ(tracker.gap(), 0);
    tracker.setGapFallDb(-1.0);
    tracker.setGapFallDb(std::nan(""));
    tracker.setGapFallDb(HUGE_VAL);
    EXPECT_EQ(tracker.gapFallDb(), PartialTracking::kDefaultGapFallDb);
    tracker.setGapFallDb(3.0);
    EXPECT_EQ(tracker.gapFallDb(), 3.0);
}

} // namespace
} // namespace tarno::algorithm
