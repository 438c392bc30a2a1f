#pragma once

// How far apart two frequencies are as pitches: the one measure the voice
// keeper decides by (two peaks within a quarter tone are one partial) and
// the measurements of its voices count with.

#include <cmath>
#include <limits>

namespace tarno::client
{

// The distance in cents, 1200 to the octave; infinite unless both
// frequencies are above 0 (a NaN included).
inline double centsApart(double aHz, double bHz) noexcept
{
    if (!(aHz > 0.0) || !(bHz > 0.0))
        return std::numeric_limits<double>::infinity();
    return std::abs(1200.0 * std::log2(aHz / bHz));
}

} // namespace tarno::client
