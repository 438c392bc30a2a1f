#pragma once

// Small helpers shared by the tracker tests: frames built from
// (frequency, level) pairs, the client's maxDb rule, and exact comparison of
// reports.

#include "TrackerOracle.hpp"
#include "algorithms/PartialTracking.hpp"
#include "algorithms/SinePeak.hpp"
#include "algorithms/VoicePeak.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace tarno::algorithm::testing
{

struct TrackParams
{
    std::int64_t minTrackLength = 1;
    double birthLow = -24.0;
    double birthHigh = -60.0;
    double magRange = 15.0;
    double freqRange = 50.0;
    double matchProb = 0.5;
};

inline ScratchVector<SinePeak> scratchPeaks(const std::vector<SinePeak>& peaks)
{
    ScratchVector<SinePeak> out{ScratchAllocator<SinePeak>(TarnoDefaultAllocator())};
    out.assign(peaks.begin(), peaks.end());
    return out;
}

inline std::vector<SinePeak> peaksOf(std::initializer_list<std::pair<double, double>> freqDb)
{
    std::vector<SinePeak> peaks;
    for (const auto& [freq, db] : freqDb)
    {
        peaks.push_back(SinePeak{freq, db, false});
    }
    return peaks;
}

// The client's rule: the loudest level, never below -144, NaN
// levels not taking part.
inline double maxDbOf(const std::vector<SinePeak>& peaks)
{
    double maxDb = -144.0;
    for (const SinePeak& p : peaks)
    {
        if (p.logMag > maxDb)
        {
            maxDb = p.logMag;
        }
    }
    return maxDb;
}

// One frame as the client runs it, up to the report; prune is left to the
// caller so that tests can look at the tracks before it.
inline ScratchVector<VoicePeak> runFrame(PartialTracking& tracker,
                                         const std::vector<SinePeak>& peaks,
                                         const TrackParams& params = {})
{
    ScratchVector<SinePeak> frame = scratchPeaks(peaks);
    tracker.processFrame(frame, maxDbOf(peaks), params.minTrackLength, params.birthLow,
                         params.birthHigh, params.magRange, params.freqRange, params.matchProb,
                         TarnoDefaultAllocator());
    return tracker.getActiveVoices(TarnoDefaultAllocator());
}

inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <typename ReportA, typename ReportB>
::testing::AssertionResult sameReport(const ReportA& a, const ReportB& b)
{
    const std::string difference = testsupport::reportDifference(a, b);
    if (difference.empty())
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << difference;
}

} // namespace tarno::algorithm::testing
