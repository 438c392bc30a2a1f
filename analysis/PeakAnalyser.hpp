#pragma once

// Short-time spectral peak analysis of a stream of samples: every hop, the
// peaks of the last windowSize samples as frequencies and linear sine
// amplitudes, which is what the voice objects take on their two inlets. The
// same code serves a file analysed at once (tarno-analyse) and a signal
// arriving in vectors of any length (tarno.peaks~): frames depend only on
// the samples, never on how they were cut up.
//
// Frame k covers samples [k * hop, k * hop + windowSize) and stands for the
// time of its centre, (k * hop + windowSize / 2) / sampleRate; only whole
// windows are analysed, so a sound shorter than one window has no frame.
// A frame is finished when its last sample arrives, so its peaks lag the
// newest sample by delaySamples(), windowSize - windowSize / 2.
//
// Real-time use: the constructor makes the FFT plan and every buffer (the
// input ring, one frame, the peak lists at their fixed capacity); push,
// analyseFrame, clear and continueFrom ask nothing of the heap, take no
// lock and never throw. One thread at a time.

#include "analysis/FrameSpectrum.hpp"
#include "analysis/PeakPicker.hpp"
#include "analysis/SpectralPeak.hpp"
#include "analysis/Window.hpp"

#include <cstddef>
#include <vector>

namespace tarno::analysis
{

struct AnalysisSettings
{
    static constexpr std::size_t kDefaultPadding = 4;

    WindowKind window = WindowKind::blackmanHarris;
    std::size_t windowSize = 2048;
    std::size_t hop = 512;
    std::size_t fftSize = 0; // 0: fastFftSize(kDefaultPadding * windowSize)
    double thresholdDb = -80.0;
    std::size_t maxPeaks = 64;
    double minFreqHz = 0.0;
    double maxFreqHz = 10000.0;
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
    // even size >= windowSize; maxPeaks >= 1; a finite threshold; both
    // frequency limits 0 or more (infinity: no limit).
    // `history`: the input kept, in samples, when more than a window: a
    // successor with a longer window (continueFrom) then goes on at once.
    // throws: std::invalid_argument naming the setting that is out of range.
    PeakAnalyser(const AnalysisSettings& settings, double sampleRate, std::size_t history = 0);
    PeakAnalyser(const PeakAnalyser&) = delete;
    PeakAnalyser& operator=(const PeakAnalyser&) = delete;

    // Feeds `count` samples and calls onFrame(peaks) for every frame they
    // finish, in order; `peaks` (loudest first) is valid during the call.
    template <typename OnFrame>
    void push(const double* samples, std::size_t count, OnFrame&& onFrame)
    {
        while (count > 0)
        {
            const std::size_t taken = take(samples, count);
            samples += taken;
            count -= taken;
            if (mUntilFrame == 0)
                onFrame(finishFrame());
        }
    }

    // returns: every whole frame of the signal, in order, as push would give
    // them from an empty input; the input is empty again afterwards.
    std::vector<PeakFrame> analyse(const std::vector<float>& signal);

    // requires: frame points at windowSize samples. returns: its peaks,
    // loudest first, valid until the next analysis. The stream is untouched.
    template <typename Sample>
    const std::vector<SpectralPeak>& analyseFrame(const Sample* frame) noexcept
    {
        return mPicker.pick(mSpectrum.compute(frame).data());
    }

    // Forgets the input: the next frame comes once a whole window has
    // arrived.
    void clear() noexcept;

    // Takes over another analyser's input, for a change of settings in the
    // middle of a stream: its newest samples (as many as this one keeps)
    // and its distance to its next frame (up to this hop), so frames go on
    // at their pace instead of waiting for a fresh window.
    void continueFrom(const PeakAnalyser& previous) noexcept;

    const AnalysisSettings& settings() const noexcept { return mSettings; }
    double sampleRate() const noexcept { return mSampleRate; }
    // returns: the time of frame k's centre in seconds.
    double frameTime(std::size_t k) const noexcept;
    std::size_t delaySamples() const noexcept
    {
        return mSettings.windowSize - mSettings.windowSize / 2;
    }

  private:
    static AnalysisSettings checked(AnalysisSettings settings, double sampleRate);

    // Copies samples into the ring up to the next frame's last one.
    // returns: how many it took.
    std::size_t take(const double* samples, std::size_t count) noexcept;
    // Analyses the ring's last window; the next frame is a hop away.
    const std::vector<SpectralPeak>& finishFrame() noexcept;

    AnalysisSettings mSettings;
    double mSampleRate;
    FrameSpectrum mSpectrum;
    PeakPicker mPicker;
    std::vector<double> mRing; // the newest samples: a window, or the history
    std::size_t mWrite = 0;    // where the next sample goes
    std::size_t mFilled = 0;   // samples in the ring, up to its size
    std::size_t mUntilFrame;   // samples still to come before the next frame
};

} // namespace tarno::analysis
