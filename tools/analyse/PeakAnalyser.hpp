#pragma once

// Short-time spectral peak analysis: the peaks of each frame of a sound as
// frequencies and linear sine amplitudes, which is what the voice objects
// take on their two inlets.
//
// Frame k covers samples [k * hop, k * hop + windowSize) and stands for the
// time of its centre, (k * hop + windowSize / 2) / sampleRate; only whole
// windows are analysed, so a sound shorter than one window has no frame.
// A peak is a bin of the zero-padded spectrum louder than the bin below it
// and at least as loud as the bin above (so a flat top counts once), whose
// level lies above the threshold. Its frequency and level come from
// the parabola through the three bins around it on the dB scale:
//     p = (a - c) / (2 (a - 2b + c)),  level = b - (a - c) p / 4,
// with a, b, c the levels of bins k - 1, k, k + 1 and the peak at bin k + p.
// The main lobe of either window is close to a parabola in dB, and zero
// padding narrows the bins the parabola spans, so four times padding keeps
// the error of a lone sine under a cent and under 0.1 dB.
// The loudest maxPeaks peaks are kept, loudest first.

#include "tools/analyse/FrameSpectrum.hpp"

#include <cstddef>
#include <memory>
#include <vector>

namespace tarno::tools
{

struct AnalysisSettings
{
    WindowKind window = WindowKind::blackmanHarris;
    std::size_t windowSize = 2048;
    std::size_t hop = 512;
    std::size_t fftSize = 0; // 0: four times the window size
    double thresholdDb = -80.0;
    std::size_t maxPeaks = 64;
    double maxFreqHz = 10000.0;
};

struct SpectralPeak
{
    double freqHz = 0.0;
    double magLinear = 0.0;
};

struct PeakFrame
{
    double timeSec = 0.0;
    std::vector<SpectralPeak> peaks;
};

class PeakAnalyser
{
  public:
    // requires: sampleRate > 0; windowSize >= 4; 1 <= hop; fftSize 0 or an
    // even size >= windowSize; maxPeaks >= 1; maxFreqHz > 0.
    // throws: std::invalid_argument naming the setting that is out of range.
    PeakAnalyser(const AnalysisSettings& settings, double sampleRate);

    // requires: frame points at windowSize samples.
    // returns: the frame's peaks, loudest first.
    std::vector<SpectralPeak> analyseFrame(const float* frame);

    // returns: every whole frame of the signal, in order; none when the
    // signal is shorter than one window.
    std::vector<PeakFrame> analyse(const std::vector<float>& signal);

    const AnalysisSettings& settings() const noexcept { return mSettings; }
    double sampleRate() const noexcept { return mSampleRate; }
    // returns: the time of frame k's centre in seconds.
    double frameTime(std::size_t k) const noexcept;

  private:
    AnalysisSettings mSettings;
    double mSampleRate;
    std::unique_ptr<FrameSpectrum> mSpectrum;
    std::vector<double> mLevelsDb;
    std::vector<SpectralPeak> mFound;
};

} // namespace tarno::tools
