#include "analysis/FrameSpectrum.hpp"

#include <complex>
#include <kissfft.hh>
#include <stdexcept>

namespace tarno::analysis
{

std::size_t fastFftSize(std::size_t atLeast) noexcept
{
    for (std::size_t n = atLeast < 2 ? 2 : atLeast + (atLeast % 2);; n += 2)
    {
        std::size_t rest = n;
        for (const std::size_t factor : {std::size_t{2}, std::size_t{3}, std::size_t{5}})
            while (rest % factor == 0)
                rest /= factor;
        if (rest == 1)
            return n;
    }
}

// A real transform of N points is a complex one of N / 2 points.
struct FrameSpectrum::Plan
{
    explicit Plan(std::size_t fftSize) : fft(fftSize / 2, false), out(fftSize / 2) {}

    kissfft<double> fft;
    std::vector<std::complex<double>> out;
};

FrameSpectrum::FrameSpectrum(WindowKind kind, std::size_t windowSize, std::size_t fftSize)
    : mFftSize(fftSize)
{
    if (windowSize < 2 || fftSize < windowSize || fftSize % 2 != 0)
        throw std::invalid_argument("the FFT size must be even and at least the window size");
    mWindow = makeWindow(kind, windowSize);
    double sum = 0.0;
    for (double w : mWindow)
        sum += w;
    mScaleSquared = (2.0 / sum) * (2.0 / sum);
    mPlan = std::make_unique<Plan>(fftSize);
    mInput.assign(fftSize, 0.0);
    mPower.assign(fftSize / 2 + 1, 0.0);
    // A length with a prime factor above 5 sizes the transform's scratch
    // buffer on its first run: let that happen here, not on the audio thread.
    transform();
}

FrameSpectrum::~FrameSpectrum() = default;

const std::vector<double>& FrameSpectrum::transform() noexcept
{
    std::complex<double>* out = mPlan->out.data();
    mPlan->fft.transform_real(mInput.data(), out);
    const std::size_t half = mFftSize / 2;
    // transform_real packs the real DC and Nyquist bins into out[0].
    mPower[0] = out[0].real() * out[0].real() * mScaleSquared;
    mPower[half] = out[0].imag() * out[0].imag() * mScaleSquared;
    for (std::size_t k = 1; k < half; ++k)
        mPower[k] = (out[k].real() * out[k].real() + out[k].imag() * out[k].imag()) * mScaleSquared;
    return mPower;
}

} // namespace tarno::analysis
