#pragma once

// How far apart a track's last peak and a candidate peak may be and still be
// accepted, derived from the cost as the program computes it.
//
// In real numbers the acceptance test cost < 1 / (2 - p) is an ellipse:
// with x = df^2 / freqVariance + dm^2 / magVariance it reads x < -L, and
// since each variance is -range^2 * L, a pair can only be accepted when
// |df| < freqRange * (-L) and |dm| < magRange * (-L). In doubles the limit
// moves by a few ulps either way, and a matcher that leaves out candidates
// beyond a limit a hair too narrow silently changes results. So the limits
// here are the computed ones: starting from the real-number bound, step
// outward (or inward) in ulps until the computed cost of a pure frequency
// (or level) difference flips between accepted and rejected, then bisect
// to the first rejected value.
//
// Why one axis bounds both: the computed cost of (df, dm) is never below
// that of (df, 0) or (0, dm) (the exponent only gains a non-positive term,
// and every step rounds monotonically), and the acceptance test is monotone in
// the cost for 0 <= p <= 1. So every acceptable pair has |df| below the
// frequency limit and |dm| below the level limit. Callers widen the limits
// by kMargin before pruning, which covers any non-monotonic rounding of
// exp; the exact acceptance test then decides each survivor.

#include <cmath>
#include <cstdint>

namespace tarno::algorithm
{

struct MatchWindow
{
    // Relative widening applied by the callers; far beyond any rounding of
    // exp, far below anything that would cost time.
    static constexpr double kMargin = 0x1p-24;

    // The smallest non-negative frequency difference (level difference 0)
    // that the computed test rejects; likewise for the level difference.
    double freqLimitHz = 0.0;
    double magLimitDb = 0.0;
    // matchRejectBelow(matchProb), kept so that a frame need not take a log.
    double rejectBelow = -HUGE_VAL;
    // matchAcceptAbove(matchProb), likewise.
    double acceptAbove = HUGE_VAL;
    // False when the argument above does not hold (p outside [0, 1] or NaN,
    // a variance that is not positive): then nothing may be left out.
    bool usable = false;

    // requires: nothing; returns usable = false when pruning is not safe.
    static MatchWindow derive(double freqVariance, double magVariance, double matchProb);
};

} // namespace tarno::algorithm
