#pragma once

// A seeded synthetic stream of spectral peaks, the input of every benchmark
// here: P partials that drift slowly in frequency and level, a few percent
// of them dying each frame and as many born elsewhere, levels spread over
// 60 dB, listed in ascending frequency as a peak picker would list them.
//
// The frames are made once, before timing, and played forwards then
// backwards (0, 1, ..., K-1, K-2, ..., 1, 0, 1, ...), so that a benchmark
// can run any number of frames without a jump in the stream: played
// backwards a death is a birth and a drift a drift. The numbers come from a
// generator written out here, so a seed gives the same stream everywhere.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tarno::bench
{

struct PeakStreamShape
{
    std::int64_t peaksPerFrame = 64;
    std::int64_t frames = 256;
    std::uint64_t seed = 1;
    double lowHz = 30.0;
    double highHz = 20000.0;
    double levelSpreadDb = 60.0;
    // Share of the partials replaced each frame.
    double turnover = 0.02;
    // Standard deviations of the per-frame drift: relative in frequency
    // (0.0005 is under a cent), absolute in level.
    double freqDrift = 0.0005;
    double levelDriftDb = 0.3;
    // Copies of the band side by side: a partial of copy k sounds at its
    // frequency in the band plus k * highHz and drifts as it would there.
    // More copies keep the peaks as sparse as in one band with fewer peaks.
    std::int64_t bands = 1;
};

class PeakStream
{
  public:
    explicit PeakStream(const PeakStreamShape& shape) : mShape(shape), mState(shape.seed)
    {
        const auto peaks = static_cast<std::size_t>(shape.peaksPerFrame);
        const auto frames = static_cast<std::size_t>(shape.frames);
        mFreqsHz.resize(peaks * frames);
        mMagsLinear.resize(peaks * frames);

        std::vector<Partial> partials(peaks);
        for (auto& partial : partials)
            partial = newPartial();
        std::vector<std::pair<double, double>> sorted(peaks); // (Hz, dB)
        for (std::size_t frame = 0; frame < frames; ++frame)
        {
            if (frame > 0)
                for (auto& partial : partials)
                    partial = uniform() < shape.turnover ? newPartial() : drifted(partial);
            for (std::size_t i = 0; i < peaks; ++i)
                sorted[i] = {partials[i].freqHz +
                                 static_cast<double>(partials[i].band) * shape.highHz,
                             partials[i].levelDb};
            std::sort(sorted.begin(), sorted.end());
            for (std::size_t i = 0; i < peaks; ++i)
            {
                mFreqsHz[frame * peaks + i] = sorted[i].first;
                mMagsLinear[frame * peaks + i] = std::pow(10.0, sorted[i].second / 20.0);
            }
        }
    }

    std::int64_t peaksPerFrame() const noexcept { return mShape.peaksPerFrame; }

    // The frame played n-th, for any n >= 0.
    std::size_t frameAt(std::int64_t n) const noexcept
    {
        const std::int64_t frames = mShape.frames;
        if (frames < 2)
            return 0;
        const std::int64_t period = 2 * frames - 2;
        const std::int64_t k = n % period;
        return static_cast<std::size_t>(k < frames ? k : period - k);
    }

    double* freqsHz(std::size_t frame) noexcept
    {
        return mFreqsHz.data() + frame * static_cast<std::size_t>(mShape.peaksPerFrame);
    }
    double* magsLinear(std::size_t frame) noexcept
    {
        return mMagsLinear.data() + frame * static_cast<std::size_t>(mShape.peaksPerFrame);
    }

  private:
    struct Partial
    {
        double freqHz = 0.0; // within the band
        double levelDb = 0.0;
        std::int64_t band = 0;
    };

    // splitmix64: small, fast and the same on every platform.
    std::uint64_t next() noexcept
    {
        std::uint64_t z = (mState += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, 1).
    double uniform() noexcept { return static_cast<double>(next() >> 11) * 0x1p-53; }

    // Box-Muller; one of the pair is dropped, which costs nothing that matters here.
    double normal() noexcept
    {
        const double u = 1.0 - uniform();
        const double v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }

    Partial newPartial() noexcept
    {
        const double freqHz = mShape.lowHz + (mShape.highHz - mShape.lowHz) * uniform();
        const double levelDb = -mShape.levelSpreadDb * uniform();
        if (mShape.bands <= 1)
            return {freqHz, levelDb, 0};
        const auto band = static_cast<std::int64_t>(uniform() * static_cast<double>(mShape.bands));
        return {freqHz, levelDb, std::min(band, mShape.bands - 1)};
    }

    // A step of the drift, reflected back into the band and the level range.
    Partial drifted(Partial partial) noexcept
    {
        double freqHz = partial.freqHz * std::exp(mShape.freqDrift * normal());
        if (freqHz < mShape.lowHz)
            freqHz = mShape.lowHz * mShape.lowHz / freqHz;
        if (freqHz > mShape.highHz)
            freqHz = mShape.highHz * mShape.highHz / freqHz;
        double levelDb = partial.levelDb + mShape.levelDriftDb * normal();
        if (levelDb > 0.0)
            levelDb = -levelDb;
        if (levelDb < -mShape.levelSpreadDb)
            levelDb = -2.0 * mShape.levelSpreadDb - levelDb;
        return {freqHz, levelDb, partial.band};
    }

    PeakStreamShape mShape;
    std::uint64_t mState;
    std::vector<double> mFreqsHz;
    std::vector<double> mMagsLinear;
};

} // namespace tarno::bench
