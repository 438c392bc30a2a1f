/*
 * Turns a frame of samples into sine amplitudes per frequency bin. The constructor checks the
 * sizes, then prepares the window, its scale, the FFT plan and the buffers; compute multiplies,
 * transforms and scales within those buffers. Since they are shared between calls, one object must
 * not serve two threads at once.
 */
#include "tools/analyse/FrameSpectrum.hpp"

#include <cmath>
#include <cstdlib>
#include <kiss_fftr.h>
#include <stdexcept>

namespace tarno::tools
{

const char* windowName(WindowKind kind) noexcept
{
    return kind == WindowKind::hann ? "hann" : "blackman-harris";
}

std::vector<double> makeWindow(WindowKind kind, std::size_t size)
{
    const double pi = std::acos(-1.0);
    std::vector<double> w(size);
    for (std::size_t n = 0; n < size; ++n)
    {
        // Dividing by size, not size - 1, makes the window periodic: a Hann window of 4 is 0, 0.5,
        // 1, 0.5.
        const double x = 2.0 * pi * static_cast<double>(n) / static_cast<double>(size);
        if (kind == WindowKind::hann)
            w[n] = 0.5 - 0.5 * std::cos(x);
        else
            w[n] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) -
                   0.01168 * std::cos(3.0 * x);
    }
    return w;
}

FrameSpectrum::FrameSpectrum(WindowKind kind, std::size_t windowSize, std::size_t fftSize)
    : mFftSize(fftSize)
{
    if (windowSize < 2 || fftSize < windowSize || fftSize % 2 != 0)
        throw std::invalid_argument("the FFT size must be even and at least the window size");
    mWindow = makeWindow(kind, windowSize);
    double sum = 0.0;
    for (double w : mWindow)
        sum += w;
    mScale = 2.0 / sum;
    mPlan = kiss_fftr_alloc(static_cast<int>(fftSize), 0, nullptr, nullptr);
    if (mPlan == nullptr)
        throw std::invalid_argument("no FFT plan for that size");
    mIn.assign(fftSize, 0.0f);
    // Room for fftSize / 2 + 1 complex values of two floats each.
    mOut.assign(fftSize + 2, 0.0f);
    mMagnitudes.assign(fftSize / 2 + 1, 0.0);
}

FrameSpectrum::~FrameSpectrum()
{
    kiss_fftr_free(mPlan);
}

const std::vector<double>& FrameSpectrum::compute(const float* frame)
{
    const std::size_t n = mWindow.size();
    // Only the first windowSize entries are written; those behind them keep the zeros from the
    // constructor, which is the padding.
    for (std::size_t i = 0; i < n; ++i)
        mIn[i] = static_cast<float>(frame[i] * mWindow[i]);
    auto* out = reinterpret_cast<kiss_fft_cpx*>(mOut.data());
    kiss_fftr(mPlan, mIn.data(), out);
    for (std::size_t k = 0; k < mMagnitudes.size(); ++k)
    {
        const double re = out[k].r;
        const double im = out[k].i;
        mMagnitudes[k] = std::sqrt(re * re + im * im) * mScale;
    }
    // The next call overwrites what this reference points to.
    return mMagnitudes;
}

} // namespace tarno::tools
