#pragma once

// One spectral peak of one frame, as the tracker sees it: a frequency and a
// level in dB. The client converts the linear magnitudes of its input list
// to dB before the tracker runs, because the matching cost and the birth
// thresholds are both written in dB.

#include <cmath>

namespace tarno::algorithm
{

// A peak's level in dB from its linear magnitude: 20 * log10. Magnitudes
// are floored at 2^-52 (about -313 dB) first, so zero-adjacent and negative
// values stay finite; NaN is kept as NaN (std::max and fmax would quietly
// turn it into the floor).
inline double levelOfMagnitude(double magLinear) noexcept
{
    constexpr double kMagnitudeFloor = 2.220446049250313080847263336181640625e-16;
    const double floored =
        (std::isnan(magLinear) || magLinear >= kMagnitudeFloor) ? magLinear : kMagnitudeFloor;
    return 20.0 * std::log10(floored);
}

struct SinePeak
{
    // In the units of the input list (Hz by the client's parameter labels).
    double freq = 0.0;
    // 20 * log10 of the linear magnitude.
    double logMag = 0.0;
    // Set once the peak has continued a track in the current frame; starting
    // a track does not set it.
    bool assigned = false;
};

} // namespace tarno::algorithm
