#pragma once

// The magnitude spectrum of one windowed frame, zero-padded to the FFT
// size. Magnitudes are scaled so that a steady sine of amplitude A reads A
// at its bin centre (the window's coherent gain, sum(w) / 2, is divided
// out), which lets a peak's level be read straight off in dB below full
// scale. The FFT is kissfft's real transform, in float: its rounding lies
// some 140 dB below a full-scale peak, far under any threshold a user sets.
//
// The plan and the buffers are made once in the constructor; a frame only
// reuses them. Not copyable: a copy would share the FFT plan.

#include <cstddef>
#include <string>
#include <vector>

struct kiss_fftr_state;

namespace tarno::tools
{

enum class WindowKind
{
    blackmanHarris, // 4-term, sidelobes 92 dB down, main lobe 8 bins wide
    hann            // sidelobes 31 dB down, main lobe 4 bins wide
};

// returns: the window's name as the tools spell it ("blackman-harris", "hann").
const char* windowName(WindowKind kind) noexcept;

// requires: size >= 2. returns: the periodic window of that size (the form
// whose copies shifted by a quarter of its size sum to a constant).
std::vector<double> makeWindow(WindowKind kind, std::size_t size);

class FrameSpectrum
{
  public:
    // requires: windowSize >= 2, fftSize >= windowSize and even.
    // throws: std::invalid_argument otherwise.
    FrameSpectrum(WindowKind kind, std::size_t windowSize, std::size_t fftSize);
    ~FrameSpectrum();
    FrameSpectrum(const FrameSpectrum&) = delete;
    FrameSpectrum& operator=(const FrameSpectrum&) = delete;

    // requires: frame points at windowSize samples.
    // returns: fftSize / 2 + 1 magnitudes, linear, in sine amplitude units.
    const std::vector<double>& compute(const float* frame);

    std::size_t windowSize() const noexcept { return mWindow.size(); }
    std::size_t fftSize() const noexcept { return mFftSize; }

  private:
    std::vector<double> mWindow;
    std::size_t mFftSize;
    double mScale;
    kiss_fftr_state* mPlan = nullptr;
    std::vector<float> mIn;
    std::vector<float> mOut; // interleaved re, im
    std::vector<double> mMagnitudes;
};

} // namespace tarno::tools
