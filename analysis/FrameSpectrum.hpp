#pragma once

// The power spectrum of one windowed frame, zero-padded to the FFT size,
// scaled so that a steady sine of amplitude A reads A * A at its bin centre
// (the window's coherent gain, sum(w) / 2, is divided out): a peak's level
// in dB below full scale is then 10 log10 of its bin. Powers, not
// magnitudes, because the peak search only compares bins; the square root
// and the logarithm are left to the few bins that become peaks.
//
// The transform is the header-only kissfft template in double precision:
// its rounding lies far below anything a threshold lets through, and it
// costs the same as in single precision. Being a header, it goes into every
// module as it is, with no library to ship beside it.
//
// Samples are made safe on the way in: a NaN counts as silence, an infinite
// or absurd sample is held at +-kMaxSample (120 dB above full scale) and a
// denormal one becomes 0, so no frame's arithmetic overflows, slows down or
// spreads a NaN into the spectrum.
//
// The plan and every buffer are made in the constructor; compute reuses
// them and asks nothing of the heap. Not copyable: the plan is one per
// spectrum.

#include "analysis/Window.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace tarno::analysis
{

// returns: the smallest even length of factors 2, 3 and 5 only that is at
// least `atLeast` (at least 2): the lengths the transform does fastest.
// Every other length has a prime factor of 7 or more, whose pass costs that
// factor's square per point.
std::size_t fastFftSize(std::size_t atLeast) noexcept;

class FrameSpectrum
{
  public:
    static constexpr double kMaxSample = 1e6;
    static constexpr double kDenormalSample = 1e-30;

    // requires: windowSize >= 2, fftSize >= windowSize and even.
    // throws: std::invalid_argument otherwise.
    FrameSpectrum(WindowKind kind, std::size_t windowSize, std::size_t fftSize);
    ~FrameSpectrum();
    FrameSpectrum(const FrameSpectrum&) = delete;
    FrameSpectrum& operator=(const FrameSpectrum&) = delete;

    // requires: frame points at windowSize samples (float or double).
    // returns: fftSize / 2 + 1 powers, in squared sine amplitude units.
    template <typename Sample> const std::vector<double>& compute(const Sample* frame) noexcept
    {
        windowInto(0, frame, mWindow.size());
        return transform();
    }

    // The same for a frame in two pieces, as a ring buffer holds it: the
    // first `olderCount` samples at `older`, the rest at `newer`.
    const std::vector<double>& compute(const double* older, std::size_t olderCount,
                                       const double* newer) noexcept
    {
        windowInto(0, older, olderCount);
        windowInto(olderCount, newer, mWindow.size() - olderCount);
        return transform();
    }

    // Without a branch, so that the window loop vectorises: a NaN survives
    // the clamp and then fails the comparison, as a denormal does.
    static double safeSample(double x) noexcept
    {
        const double held = std::min(std::max(x, -kMaxSample), kMaxSample);
        return std::abs(held) >= kDenormalSample ? held : 0.0;
    }

    std::size_t windowSize() const noexcept { return mWindow.size(); }
    std::size_t fftSize() const noexcept { return mFftSize; }

  private:
    struct Plan;

    template <typename Sample>
    void windowInto(std::size_t at, const Sample* samples, std::size_t count) noexcept
    {
        double* in = mInput.data() + at;
        const double* w = mWindow.data() + at;
        for (std::size_t i = 0; i < count; ++i)
            in[i] = safeSample(static_cast<double>(samples[i])) * w[i];
    }

    // Transforms mInput (windowed, zero-padded) into mPower.
    const std::vector<double>& transform() noexcept;

    std::vector<double> mWindow;
    std::size_t mFftSize;
    double mScaleSquared;
    std::unique_ptr<Plan> mPlan;
    std::vector<double> mInput;
    std::vector<double> mPower;
};

} // namespace tarno::analysis
