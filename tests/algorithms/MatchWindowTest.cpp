#include "algorithms/MatchWindow.hpp"

#include "algorithms/MatchCost.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tarno::algorithm
{
namespace
{

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const double kProbs[] = {0.0, 1e-12, 0.1, 0.5, 0.9, 0.999999, 1.0 - 0x1p-53, 1.0};
const double kMagRanges[] = {1.0, 15.0, 200.0};
const double kFreqRanges[] = {1.0, 50.0, 10000.0};

bool acceptedAt(double dfHz, double dmDb, double freqVariance, double magVariance, double p)
{
    return acceptsMatch(matchCost(dfHz, dmDb, freqVariance, magVariance), p);
}

TEST(MatchWindow, LimitsAreTheFirstRejectedDistances)
{
    for (double p : kProbs)
    {
        for (double magRange : kMagRanges)
        {
            for (double freqRange : kFreqRanges)
            {
                SCOPED_TRACE(::testing::Message() << "p " << p << " ranges " << magRange << " dB, "
                                                  << freqRange << " Hz");
                const double l = matchLogRatio(p);
                const double mv = matchVariance(magRange, l);
                const double fv = matchVariance(freqRange, l);
                const MatchWindow window = MatchWindow::derive(fv, mv, p);
                ASSERT_TRUE(window.usable);

                const double f = window.freqLimitHz;
                EXPECT_FALSE(acceptedAt(f, 0.0, fv, mv, p));
                EXPECT_FALSE(acceptedAt(-f, 0.0, fv, mv, p));
                EXPECT_TRUE(acceptedAt(std::nextafter(f, 0.0), 0.0, fv, mv, p));
                EXPECT_TRUE(acceptedAt(-std::nextafter(f, 0.0), 0.0, fv, mv, p));

                const double m = window.magLimitDb;
                EXPECT_FALSE(acceptedAt(0.0, m, fv, mv, p));
                EXPECT_TRUE(acceptedAt(0.0, std::nextafter(m, 0.0), fv, mv, p));
                EXPECT_TRUE(acceptedAt(0.0, -std::nextafter(m, 0.0), fv, mv, p));

                // Monotone a good way out on both sides: nothing further out
                // is accepted, nothing further in rejected.
                for (int k = 1; k <= 64; ++k)
                {
                    const double out = f * (1.0 + k * 0x1p-40);
                    const double in = f * (1.0 - k * 0x1p-40);
                    EXPECT_FALSE(acceptedAt(out, 0.0, fv, mv, p)) << k;
                    EXPECT_TRUE(acceptedAt(in, 0.0, fv, mv, p)) << k;
                }

                if (p < 1.0)
                {
                    // Close to the real-number bound range * (-L); as p
                    // approaches 1 the cost near its limit 1 / (2 - p) has
                    // few doubles left and the computed limit drifts away
                    // (by half a percent at p = 1 - 2^-53).
                    const double tolerance = p <= 0.999999 ? 1e-6 : 1e-2;
                    EXPECT_NEAR(f / (freqRange * -l), 1.0, tolerance);
                    EXPECT_NEAR(m / (magRange * -l), 1.0, tolerance);
                }
            }
        }
    }
}

TEST(MatchWindow, TrackProbOneReachesToTheOverflowOfTheSquare)
{
    // With infinite variances a finite pair costs 0 unless df * df
    // overflows, which turns inf / inf into NaN.
    const MatchWindow window = MatchWindow::derive(kInf, kInf, 1.0);
    ASSERT_TRUE(window.usable);
    EXPECT_TRUE(std::isinf(window.freqLimitHz * window.freqLimitHz));
    const double below = std::nextafter(window.freqLimitHz, 0.0);
    EXPECT_FALSE(std::isinf(below * below));
    EXPECT_EQ(window.freqLimitHz, window.magLimitDb);
}

TEST(MatchWindow, UnusableOutsideItsPreconditions)
{
    EXPECT_FALSE(MatchWindow::derive(1.0, 1.0, kNaN).usable);
    EXPECT_FALSE(MatchWindow::derive(1.0, 1.0, -0.1).usable);
    EXPECT_FALSE(MatchWindow::derive(1.0, 1.0, 1.5).usable);
    EXPECT_FALSE(MatchWindow::derive(0.0, 1.0, 0.5).usable);
    EXPECT_FALSE(MatchWindow::derive(1.0, -1.0, 0.5).usable);
    EXPECT_FALSE(MatchWindow::derive(kNaN, 1.0, 0.5).usable);
    EXPECT_TRUE(MatchWindow::derive(kInf, 1.0, 0.5).usable);
}

// An exponent below matchRejectBelow is rejected by the computed test, and
// the bound sits just below the computed limit: every exponent from a hair
// above it on is accepted, so nothing acceptable is decided without exp.
TEST(MatchWindow, ExponentsBelowTheRejectBoundAreRejected)
{
    for (const double p : {0.0, 0.1, 0.5, 0.9, 0.999})
    {
        SCOPED_TRACE(::testing::Message() << "trackProb " << p);
        const double bound = matchRejectBelow(p);
        ASSERT_TRUE(std::isfinite(bound));
        for (int k = 0; k < 64; ++k)
        {
            const double below = bound * (1.0 + k * 0x1p-12);
            EXPECT_FALSE(acceptsMatch(1.0 - std::exp(below), p)) << "exponent " << below;
        }
        const double limit = matchLogRatio(p);
        EXPECT_TRUE(acceptsMatch(1.0 - std::exp(limit * (1.0 - 0x1p-30)), p));
        EXPECT_LT(bound, limit);
    }
    EXPECT_EQ(matchRejectBelow(1.0), -HUGE_VAL);
    EXPECT_EQ(matchRejectBelow(std::nan("")), -HUGE_VAL);
}

// The windowed matcher's two-lane exponent against the scalar one, bit for
// bit, on ordinary, extreme and non-finite values (a NaN must stay a NaN).
TEST(MatchCost, SideBySideExponentIsTheScalarOneToTheBit)
{
    const double values[] = {0.0,     -0.0,  1e-300, 0x1p-1074, 3.5,  440.0, -60.0,
                             20000.0, 1e154, 1e200,  -1e308,    kInf, -kInf, kNaN};
    const double variances[] = {0x1p-1060, 1e-3, 2746.0, 1e300, kInf, 0.0, kNaN};
    for (const double trackHz : values)
        for (const double peakHz : {0.0, 441.0, 1e200, kNaN})
            for (const double trackDb : {-3.0, 1e-310, kInf})
                for (const double peakDb : values)
                    for (const double freqVariance : variances)
                        for (const double magVariance : {247.0, 1e-300, kInf})
                        {
                            const double scalar = matchExponent(trackHz - peakHz, trackDb - peakDb,
                                                                freqVariance, magVariance);
                            const double sideBySide =
                                matchExponentSideBySide(trackHz, trackDb, peakHz, peakDb,
                                                        variancePair(freqVariance, magVariance));
                            if (std::isnan(scalar))
                            {
                                EXPECT_TRUE(std::isnan(sideBySide));
                            }
                            else
                            {
                                EXPECT_EQ(bitsOf(sideBySide), bitsOf(scalar))
                                    << trackHz << " " << trackDb << " " << peakHz << " " << peakDb
                                    << " " << freqVariance << " " << magVariance;
                            }
                        }
}

} // namespace
} // namespace tarno::algorithm
