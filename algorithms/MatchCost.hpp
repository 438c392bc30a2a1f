#pragma once

// The tracker's matching cost and its acceptance test, written once for
// every matcher and every test that has to agree with them to the last bit.
//
// The cost treats the frequency and level differences between a track's last
// peak and a candidate peak as independent Gaussian errors:
//
//     cost = 1 - exp(-df^2 / freqVariance - dm^2 / magVariance)
//
// and a candidate is accepted when the probability of a match beats that of
// no match, weighted by matchProb p:
//
//     1 - (1 - p) * cost > cost        (in real numbers: cost < 1 / (2 - p))
//
// The test is evaluated in exactly this form. Rearranged forms round
// differently: for p = 0.5 and cost = the double nearest 2/3 the two disagree.
// The build compiles with -ffp-contract=off so that no fused multiply-add
// changes the rounding between builds.

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarno::algorithm
{

// L = ln((p - 1) / (p - 2)): negative for p in [0, 1), -inf for p = 1.
inline double matchLogRatio(double matchProb) noexcept
{
    return std::log((matchProb - 1.0) / (matchProb - 2.0));
}

// variance = -range^2 * L: the variance that puts the acceptance limit of a
// pure frequency (or level) difference near range * (-L).
inline double matchVariance(double range, double logRatio) noexcept
{
    return -(range * range) * logRatio;
}

// The exponent of the cost: cost = 1 - exp(matchExponent(...)).
inline double matchExponent(double dfHz, double dmDb, double freqVariance,
                            double magVariance) noexcept
{
    return -(dfHz * dfHz) / freqVariance - (dmDb * dmDb) / magVariance;
}

// matchExponent with both divisions in one instruction where the compiler
// offers two-lane vectors: each lane rounds as the scalar operation does,
// and -(a / v) is (-a) / v exactly, so the result is the same to the bit.
#if defined(__GNUC__)
typedef double VariancePair __attribute__((vector_size(16)));
inline VariancePair variancePair(double freqVariance, double magVariance) noexcept
{
    return VariancePair{freqVariance, magVariance};
}
inline double matchExponentSideBySide(double trackHz, double trackDb, double peakHz, double peakDb,
                                      VariancePair variances) noexcept
{
    const VariancePair d = VariancePair{trackHz, trackDb} - VariancePair{peakHz, peakDb};
    const VariancePair q = (d * d) / variances;
    return -q[0] - q[1];
}
#else
struct VariancePair
{
    double freq;
    double mag;
};
inline VariancePair variancePair(double freqVariance, double magVariance) noexcept
{
    return VariancePair{freqVariance, magVariance};
}
inline double matchExponentSideBySide(double trackHz, double trackDb, double peakHz, double peakDb,
                                      VariancePair variances) noexcept
{
    return matchExponent(trackHz - peakHz, trackDb - peakDb, variances.freq, variances.mag);
}
#endif

inline double matchCost(double dfHz, double dmDb, double freqVariance, double magVariance) noexcept
{
    return 1.0 - std::exp(matchExponent(dfHz, dmDb, freqVariance, magVariance));
}

// An exponent below which every cost is rejected, for a matcher that would
// rather not compute exp for them: in real numbers the limit is
// x = L = ln((p - 1) / (p - 2)), at most ln(1/2); 2^-20 of it below, exp
// is smaller by a factor of about 1 - 2^-20 * |L|, which no rounding of exp
// or of the acceptance test comes near. -inf (nothing decided) for p = 1
// or outside [0, 1].
inline double matchRejectBelow(double matchProb) noexcept
{
    if (!(matchProb >= 0.0 && matchProb < 1.0))
    {
        return -HUGE_VAL;
    }
    return matchLogRatio(matchProb) * (1.0 + 0x1p-20);
}

// An exponent above which every cost is accepted, for a matcher that would
// rather not compute exp to decide it. With q = (1 - p) / (2 - p) = exp(L),
// the acceptance test reads cost < 1 - q in real numbers. Above
// L * (1 - 2^-20), exp is larger than q by a factor of at least
// 1 + 2^-21 (|L| >= ln 2), so the cost is below 1 - q by more than
// q * 2^-22; for q >= 2^-20 that is over 2^-42, far beyond the few 2^-53
// by which exp, the cost and the acceptance test round. +inf (nothing
// decided) for a smaller q, p = 1 or p outside [0, 1].
inline double matchAcceptAbove(double matchProb) noexcept
{
    if (!(matchProb >= 0.0 && matchProb < 1.0) ||
        !((1.0 - matchProb) / (2.0 - matchProb) >= 0x1p-20))
    {
        return HUGE_VAL;
    }
    return matchLogRatio(matchProb) * (1.0 - 0x1p-20);
}

// A NaN cost is never accepted: every comparison with NaN is false.
inline bool acceptsMatch(double cost, double matchProb) noexcept
{
    return 1.0 - (1.0 - matchProb) * cost > cost;
}

// The bit pattern of a double. Non-negative doubles (every accepted cost)
// are ordered like their bit patterns, so costs can be compared, and limits
// searched in ulps, as integers.
inline std::uint64_t bitsOf(double value) noexcept
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline double doubleOf(std::uint64_t bits) noexcept
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace tarno::algorithm
