/*
 * Finds the spectral peaks of a sound frame by frame. The constructor checks the settings and
 * builds the spectrum; analyse steps through the signal and passes each whole window to
 * analyseFrame, which converts magnitudes to dB, picks local maxima, refines them and keeps the
 * loudest. The level and peak buffers are members reused from frame to frame, so calls on one
 * object must not overlap.
 */
#include "tools/analyse/PeakAnalyser.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarno::tools
{
namespace
{

constexpr double kFloorLinear = 1e-20; // -400 dB, keeps log10 finite

} // namespace

PeakAnalyser::PeakAnalyser(const AnalysisSettings& settings, double sampleRate)
    : mSettings(settings), mSampleRate(sampleRate)
{
    // Written as a negation so that NaN, for which every comparison is false, is rejected as well.
    if (!(sampleRate > 0.0))
        throw std::invalid_argument("the sample rate must be positive");
    if (mSettings.windowSize < 4)
        throw std::invalid_argument("the window size must be at least 4 samples");
    if (mSettings.hop < 1)
        throw std::invalid_argument("the hop must be at least 1 sample");
    // Settled before the size checks below, and stored, so settings() reports the size in use:
    // 8192 for a window of 2048.
    if (mSettings.fftSize == 0)
        mSettings.fftSize = 4 * mSettings.windowSize;
    if (mSettings.fftSize < mSettings.windowSize || mSettings.fftSize % 2 != 0)
        throw std::invalid_argument("the FFT size must be even and at least the window size");
    if (mSettings.maxPeaks < 1)
        throw std::invalid_argument("at least one peak per frame must be kept");
    if (!(mSettings.maxFreqHz > 0.0))
        throw std::invalid_argument("the frequency limit must be positive");
    if (!std::isfinite(mSettings.thresholdDb))
        throw std::invalid_argument("the threshold must be a finite level in dB");
    mSpectrum =
        std::make_unique<FrameSpectrum>(mSettings.window, mSettings.windowSize, mSettings.fftSize);
    mLevelsDb.resize(mSettings.fftSize / 2 + 1);
}

double PeakAnalyser::frameTime(std::size_t k) const noexcept
{
    return (static_cast<double>(k * mSettings.hop) +
            static_cast<double>(mSettings.windowSize) / 2.0) /
           mSampleRate;
}

std::vector<SpectralPeak> PeakAnalyser::analyseFrame(const float* frame)
{
    const std::vector<double>& mags = mSpectrum->compute(frame);
    for (std::size_t k = 0; k < mags.size(); ++k)
        mLevelsDb[k] = 20.0 * std::log10(std::max(mags[k], kFloorLinear));

    // With 44100 Hz and an FFT of 8192 a bin is about 5.38 Hz wide.
    const double binHz = mSampleRate / static_cast<double>(mSettings.fftSize);
    // Bin k needs both neighbours; the last bin searched is the one at or
    // below the limit, and never the Nyquist bin itself.
    const auto lastBin = std::min<std::size_t>(
        mags.size() - 2, static_cast<std::size_t>(std::floor(mSettings.maxFreqHz / binHz)));

    mFound.clear();
    for (std::size_t k = 1; k <= lastBin; ++k)
    {
        const double b = mLevelsDb[k];
        // Strict below and not strict above: of two equal neighbouring bins the lower one is taken
        // and the upper one fails, so the pair gives one peak.
        if (b <= mSettings.thresholdDb || !(b > mLevelsDb[k - 1] && b >= mLevelsDb[k + 1]))
            continue;
        const double a = mLevelsDb[k - 1];
        const double c = mLevelsDb[k + 1];
        const double curvature = a - 2.0 * b + c;
        // For a = -6, b = 0, c = -2 the curvature is -8, p = 0.5 * -4 / -8 = 0.25 and the level
        // 0.25 dB: the peak leans towards the louder neighbour. As b is the largest of the three,
        // p stays within half a bin.
        const double p = curvature < 0.0 ? 0.5 * (a - c) / curvature : 0.0;
        const double levelDb = b - 0.25 * (a - c) * p;
        const double freqHz = (static_cast<double>(k) + p) * binHz;
        // A frame with a non-finite sample has no meaningful peak; a NaN
        // level would also break the ordering below.
        if (!std::isfinite(levelDb) || levelDb <= mSettings.thresholdDb ||
            freqHz > mSettings.maxFreqHz)
            continue;
        mFound.push_back(SpectralPeak{freqHz, std::pow(10.0, levelDb / 20.0)});
    }
    // Loudest first; equal levels by frequency, so the order never depends
    // on the sort.
    std::sort(mFound.begin(), mFound.end(),
              [](const SpectralPeak& x, const SpectralPeak& y) {
                  return x.magLinear != y.magLinear ? x.magLinear > y.magLinear
                                                    : x.freqHz < y.freqHz;
              });
    // Comes after the sort, so what is cut off is the quietest.
    if (mFound.size() > mSettings.maxPeaks)
        mFound.resize(mSettings.maxPeaks);
    return mFound;
}

std::vector<PeakFrame> PeakAnalyser::analyse(const std::vector<float>& signal)
{
    std::vector<PeakFrame> frames;
    const std::size_t n = mSettings.windowSize;
    // The size is tested first because signal.size() - n would wrap round for a shorter signal.
    // With 3072 samples, a window of 2048 and a hop of 512, frames start at 0, 512 and 1024.
    for (std::size_t start = 0, k = 0; signal.size() >= n && start <= signal.size() - n;
         start += mSettings.hop, ++k)
        frames.push_back(PeakFrame{frameTime(k), analyseFrame(signal.data() + start)});
    return frames;
}

} // namespace tarno::tools
