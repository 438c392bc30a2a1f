/*
 * Cuts a stream of samples into overlapping windows and turns each one into a list of peaks.
 * Samples pass through a ring; a countdown says how many the next frame still lacks, take never
 * copies beyond that point, and finishFrame hands the window to mSpectrum, the powers to mPicker,
 * and restarts the countdown at a hop. Write position, fill count and countdown belong together,
 * so clear and continueFrom set all three.
 */
#include "analysis/PeakAnalyser.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarno::analysis
{

AnalysisSettings PeakAnalyser::checked(AnalysisSettings settings, double sampleRate)
{
    // Written as a negation because every comparison with NaN is false, so NaN is refused too.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        throw std::invalid_argument("the sample rate must be positive");
    if (settings.windowSize < 4)
        throw std::invalid_argument("the window size must be at least 4 samples");
    if (settings.hop < 1)
        throw std::invalid_argument("the hop must be at least 1 sample");
    if (settings.fftSize == 0)
        settings.fftSize = fastFftSize(AnalysisSettings::kDefaultPadding * settings.windowSize);
    if (settings.fftSize < settings.windowSize || settings.fftSize % 2 != 0)
        throw std::invalid_argument("the FFT size must be even and at least the window size");
    if (settings.maxPeaks < 1)
        throw std::invalid_argument("at least one peak per frame must be kept");
    if (!(settings.minFreqHz >= 0.0) || !(settings.maxFreqHz >= 0.0))
        throw std::invalid_argument("the frequency limits must be 0 Hz or more");
    if (!std::isfinite(settings.thresholdDb))
        throw std::invalid_argument("the threshold must be a finite level in dB");
    return settings;
}

// Members are built in declaration order, so everything after mSettings reads checked values with
// fftSize filled in. At 44100 Hz and 8192 points the picker gets 4097 bins, 5.38 Hz apart.
PeakAnalyser::PeakAnalyser(const AnalysisSettings& settings, double sampleRate, std::size_t history)
    : mSettings(checked(settings, sampleRate)), mSampleRate(sampleRate),
      mSpectrum(mSettings.window, mSettings.windowSize, mSettings.fftSize),
      mPicker(mSettings.fftSize / 2 + 1, sampleRate / static_cast<double>(mSettings.fftSize),
              PeakLimits{mSettings.thresholdDb, mSettings.maxPeaks, mSettings.minFreqHz,
                         mSettings.maxFreqHz}),
      mRing(std::max(mSettings.windowSize, history), 0.0), mUntilFrame(mSettings.windowSize)
{
}

double PeakAnalyser::frameTime(std::size_t k) const noexcept
{
    return (static_cast<double>(k * mSettings.hop) +
            static_cast<double>(mSettings.windowSize) / 2.0) /
           mSampleRate;
}

std::vector<PeakFrame> PeakAnalyser::analyse(const std::vector<float>& signal)
{
    // Through the stream, in blocks, so that a file and a live signal take
    // the same road.
    constexpr std::size_t kBlock = 4096;
    std::vector<double> block(kBlock);
    std::vector<PeakFrame> frames;
    clear();
    for (std::size_t start = 0; start < signal.size(); start += kBlock)
    {
        const std::size_t n = std::min(kBlock, signal.size() - start);
        std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(start), n, block.begin());
        push(block.data(), n,
             [&](const std::vector<SpectralPeak>& peaks) {
                 // frames.size() is read before the frame is added, so it is this frame's index;
                 // the peaks are copied, since the picker reuses its list.
                 frames.push_back(PeakFrame{frameTime(frames.size()), peaks});
             });
    }
    clear();
    return frames;
}

void PeakAnalyser::clear() noexcept
{
    // Old samples stay in the ring but are not read: a whole new window arrives before the next
    // frame.
    mWrite = 0;
    mFilled = 0;
    mUntilFrame = mSettings.windowSize;
}

void PeakAnalyser::continueFrom(const PeakAnalyser& previous) noexcept
{
    const std::size_t size = mRing.size();
    const std::size_t kept = std::min(size, previous.mFilled);
    // The previous ring's newest `kept` samples, oldest first.
    const std::size_t from = previous.mRing.size();
    // Adding the size first keeps the unsigned subtraction from wrapping: size 8, write 2 and kept
    // 5 give 5, so slots 5, 6, 7, 0, 1 are read.
    std::size_t at = (previous.mWrite + from - kept) % from;
    for (std::size_t i = 0; i < kept; ++i)
    {
        mRing[i] = previous.mRing[at];
        at = at + 1 == from ? 0 : at + 1;
    }
    mFilled = kept;
    mWrite = kept % size;
    const std::size_t window = mSettings.windowSize;
    // Waits for the longer of two: the samples missing from a full window, or the old countdown
    // capped at this hop. Window 4096 with 2048 kept and 300 to go waits 2048.
    mUntilFrame =
        std::max(window - std::min(window, kept), std::min(previous.mUntilFrame, mSettings.hop));
}

std::size_t PeakAnalyser::take(const double* samples, std::size_t count) noexcept
{
    const std::size_t size = mRing.size();
    const std::size_t n = std::min(count, mUntilFrame);
    for (std::size_t done = 0; done < n;)
    {
        const std::size_t run = std::min(n - done, size - mWrite);
        std::copy_n(samples + done, run, mRing.begin() + static_cast<std::ptrdiff_t>(mWrite));
        done += run;
        mWrite = mWrite + run == size ? 0 : mWrite + run;
    }
    mFilled = std::min(size, mFilled + n);
    mUntilFrame -= n;
    return n;
}

const std::vector<SpectralPeak>& PeakAnalyser::finishFrame() noexcept
{
    // The window ends where the next sample goes; it wraps round the ring
    // at most once.
    const std::size_t size = mRing.size();
    const std::size_t window = mSettings.windowSize;
    // With ring 4096, window 2048 and write 1000 the window starts at 3048: 1048 samples to the
    // end, then 1000 from the front.
    const std::size_t start = (mWrite + size - window) % size;
    const std::size_t olderCount = std::min(window, size - start);
    mUntilFrame = mSettings.hop;
    return mPicker.pick(mSpectrum.compute(mRing.data() + start, olderCount, mRing.data()).data());
}

} // namespace tarno::analysis
