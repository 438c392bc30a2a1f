#pragma once

// Finds the peaks of one power spectrum. A peak is a bin louder than the
// bin below it and at least as loud as the bin above (so a flat top counts
// once), whose level lies above the threshold. Its frequency and level come
// from the parabola through the three bins around it on the dB scale:
//     p = (a - c) / (2 (a - 2b + c)),  level = b - (a - c) p / 4,
// with a, b, c the levels of bins k - 1, k, k + 1 and the peak at bin k + p.
// The main lobe of either window is close to a parabola in dB, and zero
// padding narrows the bins the parabola spans, so four times padding keeps
// the error of a lone sine under a cent and under 0.1 dB.
//
// The bins are compared as powers; only the three bins around a local
// maximum above the threshold are taken to dB, and only the kept peaks back
// to linear amplitudes: in a tonal frame that is a few dozen logarithms
// instead of one per bin. The loudest maxPeaks peaks are kept, loudest
// first, equal levels by frequency, so the order never depends on the sort.
//
// Bins are searched from the first at or above minFreqHz to the last at or
// below maxFreqHz (never bin 0 or the Nyquist bin, which lack a neighbour),
// and a peak whose interpolated frequency falls outside the limits is left
// out. All storage is sized in the constructor; pick asks nothing of the
// heap.

#include "analysis/SpectralPeak.hpp"

#include <cstddef>
#include <vector>

namespace tarno::analysis
{

struct PeakLimits
{
    double thresholdDb = -80.0;
    std::size_t maxPeaks = 64;
    double minFreqHz = 0.0;
    double maxFreqHz = 10000.0;
};

class PeakPicker
{
  public:
    // requires: bins >= 3, binHz > 0, limits.maxPeaks >= 1, a finite
    // threshold, frequency limits of 0 or more.
    PeakPicker(std::size_t bins, double binHz, const PeakLimits& limits);

    // requires: power points at `bins` finite powers.
    // returns: the peaks, loudest first; valid until the next call.
    const std::vector<SpectralPeak>& pick(const double* power) noexcept;

  private:
    struct Candidate
    {
        double levelDb;
        double freqHz;
    };

    double mBinHz;
    PeakLimits mLimits;
    double mThresholdPower; // a little under the threshold: exact check in dB
    std::size_t mFirstBin;
    std::size_t mLastBin;
    std::vector<std::size_t> mBins; // this frame's local maxima
    std::vector<Candidate> mFound;
    std::vector<SpectralPeak> mPeaks;
};

} // namespace tarno::analysis
