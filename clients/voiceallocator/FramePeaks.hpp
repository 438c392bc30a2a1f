#pragma once

// The input rows of one frame as the tracker's peaks. Shared by every client
// that feeds a PartialTracking from a frequency row and a magnitude row, so
// that two objects given the same lists track the same peaks.

#include "algorithms/SinePeak.hpp"
#include "core/ScratchContainers.hpp"
#include "core/TarnoTensorView.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tarno::client::voiceallocator
{

// The loudest level of a frame is never taken below this.
constexpr double kMinMaxDb = -144.0;

// requires: inputs holds the frequency row, then the magnitude row (fewer
//           rows read as an empty frame).
// effects:  fills peaks, in input order, with every entry whose frequency
//           and magnitude are both non-zero, its level in dB; entries past
//           the shorter row are ignored. peaks keeps its capacity.
// returns:  the frame's loudest level, at least kMinMaxDb.
inline double readFramePeaks(const TarnoTensorViewList& inputs,
                             ScratchVector<algorithm::SinePeak>& peaks)
{
    peaks.clear();
    double maxDb = kMinMaxDb;
    if (inputs.size() < 2)
        return maxDb;
    const auto& frequencies = inputs[0];
    const auto& magnitudes = inputs[1];
    const std::int64_t count = std::min(frequencies.size(), magnitudes.size());
    peaks.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i)
    {
        const double magLinear = magnitudes[i];
        const double freqHz = frequencies[i];
        if (magLinear == 0.0 || freqHz == 0.0)
            continue;
        const double levelDb = algorithm::levelOfMagnitude(magLinear);
        // Field by field into the list: a whole SinePeak built first and
        // copied in is read back from the stack wider than it was written,
        // which stalls the copy.
        algorithm::SinePeak& peak = peaks.emplace_back();
        peak.freq = freqHz;
        peak.logMag = levelDb;
        if (levelDb > maxDb)
            maxDb = levelDb;
    }
    return maxDb;
}

} // namespace tarno::client::voiceallocator
