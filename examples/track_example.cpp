// Runs the partial tracker on a few hand-made frames and prints, per frame,
// the peaks that went in and the delayed report that came out.
//
// Three partials glide upwards; a fourth starts in frame 4; the third stops
// after frame 7. With minTrackLength 2 every report shows the peaks of the
// frame before, and a track appears one frame after it is born.

#include "algorithms/PartialTracking.hpp"
#include "algorithms/SinePeak.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

using tarno::FallbackAllocator;
using tarno::ScratchAllocator;
using tarno::ScratchVector;
using tarno::algorithm::PartialTracking;
using tarno::algorithm::SinePeak;
using tarno::algorithm::VoicePeak;

struct InputPeak
{
    double freqHz;
    double magLinear;
};

std::vector<InputPeak> frameInput(int frame)
{
    const double t = static_cast<double>(frame);
    std::vector<InputPeak> input = {
        {220.0 + 3.0 * t, 0.5},
        {440.0 + 2.5 * t, 0.25},
    };
    if (frame <= 7) {
        input.push_back({660.0 + 4.0 * t, 0.1 * std::pow(0.8, t)});
    }
    if (frame >= 4) {
        input.push_back({1320.0 - 1.0 * t, 0.2});
    }
    return input;
}

} // namespace

int main()
{
    const std::int64_t minTrackLength = 2;
    const double birthLowThresholdDb = -24.0;
    const double birthHighThresholdDb = -60.0;
    const double magRangeDb = 15.0;
    const double freqRangeHz = 50.0;
    const double matchProb = 0.5;

    FallbackAllocator& allocator = tarno::TarnoDefaultAllocator();
    PartialTracking tracker(allocator);

    std::printf("minTrackLength %lld: each report carries the peaks of %lld frame(s) before\n",
                static_cast<long long>(minTrackLength), static_cast<long long>(minTrackLength - 1));
    for (int frame = 0; frame < 11; ++frame) {
        // The client's conversion (Part 4.2): level in dB with the linear
        // magnitude floored at 2^-52, loudest level never below -144 dB.
        ScratchVector<SinePeak> peaks{ScratchAllocator<SinePeak>(allocator)};
        double maxDb = -144.0;
        std::printf("\nframe %d in: ", frame);
        for (const InputPeak& in : frameInput(frame)) {
            const double levelDb = 20.0 * std::log10(std::max(std::ldexp(1.0, -52), in.magLinear));
            peaks.push_back(SinePeak{in.freqHz, levelDb, false});
            maxDb = std::max(maxDb, levelDb);
            std::printf(" %.1f Hz/%.3f", in.freqHz, in.magLinear);
        }
        std::printf("\n");

        tracker.processFrame(peaks, maxDb, minTrackLength, birthLowThresholdDb, birthHighThresholdDb,
                             magRangeDb, freqRangeHz, matchProb, allocator);
        const ScratchVector<VoicePeak> report = tracker.getActiveVoices(allocator);
        if (report.empty()) {
            std::printf("  report: (none)\n");
        }
        for (const VoicePeak& voice : report) {
            std::printf("  report: track %lld  %8.2f Hz  mag %.4f\n",
                        static_cast<long long>(voice.trackId), voice.freq, voice.mag);
        }
        tracker.prune();
    }
    return 0;
}
