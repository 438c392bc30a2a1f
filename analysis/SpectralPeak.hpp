#pragma once

// One peak of a frame, as the voice objects take it on their two inlets:
// a frequency and a linear sine amplitude (a full-scale sine reads 1).

namespace tarno::analysis
{

struct SpectralPeak
{
    double freqHz = 0.0;
    double magLinear = 0.0;
};

} // namespace tarno::analysis
