#include "algorithms/MatchWindow.hpp"

#include "algorithms/MatchCost.hpp"

#include <cmath>
#include <limits>

namespace tarno::algorithm
{

namespace
{

// The smallest d in [0, +inf] with rejected(d), for a rejected() that is
// false at 0 and monotone: gallop from start in growing steps of ulps until
// the answer flips, then bisect. Returns +inf when nothing is rejected.
template <typename Rejected> double firstRejected(Rejected rejected, double start)
{
    const std::uint64_t infBits = bitsOf(std::numeric_limits<double>::infinity());
    if (!(start >= 0.0))
    {
        start = 0.0; // NaN or negative: start from the bottom
    }
    std::uint64_t lo = 0;       // accepted (rejected(0) is false)
    std::uint64_t hi = infBits; // rejected, or the top of the range
    const std::uint64_t s = bitsOf(start);
    if (rejected(doubleOf(s)))
    {
        hi = s;
        for (std::uint64_t step = 1; hi > 0; step *= 2)
        {
            const std::uint64_t next = hi > step ? hi - step : 0;
            if (!rejected(doubleOf(next)))
            {
                lo = next;
                break;
            }
            hi = next;
        }
        if (hi == 0)
        {
            return 0.0;
        }
    }
    else
    {
        lo = s;
        for (std::uint64_t step = 1; lo < infBits; step *= 2)
        {
            const std::uint64_t next = infBits - lo > step ? lo + step : infBits;
            if (rejected(doubleOf(next)))
            {
                hi = next;
                break;
            }
            lo = next;
        }
        if (lo == infBits)
        {
            return std::numeric_limits<double>::infinity();
        }
    }
    while (hi - lo > 1)
    {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        if (rejected(doubleOf(mid)))
        {
            hi = mid;
        }
        else
        {
            lo = mid;
        }
    }
    return doubleOf(hi);
}

} // namespace

MatchWindow MatchWindow::derive(double freqVariance, double magVariance, double matchProb)
{
    MatchWindow window;
    if (!(matchProb >= 0.0 && matchProb <= 1.0 && freqVariance > 0.0 && magVariance > 0.0))
    {
        return window;
    }
    // Real-number bound: x < -L with x = d^2 / variance, -L = ln((2 - p) / (1 - p)).
    const double limitExponent = -matchLogRatio(matchProb);
    const auto rejectedFreq = [&](double dfHz)
    { return !acceptsMatch(matchCost(dfHz, 0.0, freqVariance, magVariance), matchProb); };
    const auto rejectedMag = [&](double dmDb)
    { return !acceptsMatch(matchCost(0.0, dmDb, freqVariance, magVariance), matchProb); };
    window.freqLimitHz = firstRejected(rejectedFreq, std::sqrt(limitExponent * freqVariance));
    window.magLimitDb = firstRejected(rejectedMag, std::sqrt(limitExponent * magVariance));
    window.rejectBelow = matchRejectBelow(matchProb);
    window.acceptAbove = matchAcceptAbove(matchProb);
    window.usable = true;
    return window;
}

} // namespace tarno::algorithm
