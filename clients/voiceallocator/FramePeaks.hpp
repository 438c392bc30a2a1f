#pragma once

// The input rows of one frame as the tracker's peaks. Shared by every client
// that feeds a PartialTracking from a frequency row and a magnitude row, so
// that two objects given the same lists track the same peaks.

#include "algorithms/SinePeak.hpp"
#include "core/ScratchContainers.hpp"
#include "core/TarnoTensorView.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarno::client::voiceallocator
{

// The loudest level of a frame is never taken below this.
constexpr double kMinMaxDb = -144.0;

// The one rule for what is a peak: a frequency above 0 and finite, and a
// magnitude that is finite and not 0 (a negative one is floored like any
// tiny one, see levelOfMagnitude). Zero padding is no peak, and neither is
// a NaN, an infinity or a negative frequency: each is skipped on its own,
// so the frame's other peaks track, and set the frame's loudest level, as
// if it were not there.
inline bool isPeak(double freqHz, double magLinear) noexcept
{
    return freqHz > 0.0 && std::isfinite(freqHz) && magLinear != 0.0 && std::isfinite(magLinear);
}

// requires: inputs holds the frequency row, then the magnitude row (fewer
//           rows read as an empty frame).
// effects:  fills peaks, in input order, with every entry that isPeak, its
//           level in dB; entries past the shorter row are ignored. peaks
//           keeps its capacity.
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
        if (!isPeak(freqHz, magLinear))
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
