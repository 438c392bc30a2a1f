#pragma once

// One spectral peak of one frame, as the tracker sees it: a frequency and a
// level in dB. The client converts the linear magnitudes of its input list
// to dB before the tracker runs, because the matching cost and the birth
// thresholds are both written in dB.

namespace tarno::algorithm
{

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
