#pragma once

// A steady scene of partials for long runs through the module: every peak
// has its own 1000 Hz lane and drifts slowly within it, so each partial is
// one track for as long as it lives. A share of the peaks can be replaced
// every frame: a replaced peak, on a lane drawn at random, jumps 400 Hz
// within its lane, beyond any match, so its track dies and a new one is born
// in the same frame; lifetimes are then spread as they are in real input,
// most short and a few long. With no replacement every track is born in the
// first frame and lives on.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tarno::testsupport
{

class PartialLanes
{
  public:
    // replacedPerFrame: the share of the peaks replaced each frame (0.02 is
    // 2 %); fractions carry over from frame to frame.
    PartialLanes(int peaks, double replacedPerFrame, std::uint64_t seed = 20261224)
        : mOffsetHz(static_cast<std::size_t>(peaks > 0 ? peaks : 0), 0.0),
          mReplacedPerFrame(replacedPerFrame), mRng(seed)
    {
    }

    // Writes frame `frame` into freqs and mags, one entry per lane; frames
    // are expected in order.
    template <typename Values> void next(long frame, Values& freqs, Values& mags)
    {
        mDebt += mReplacedPerFrame * static_cast<double>(mOffsetHz.size());
        for (; mDebt >= 1.0 && !mOffsetHz.empty(); mDebt -= 1.0)
        {
            double& offset = mOffsetHz[mRng() % mOffsetHz.size()];
            offset = offset == 0.0 ? 400.0 : 0.0;
        }
        freqs.resize(mOffsetHz.size());
        mags.resize(mOffsetHz.size());
        const double t = static_cast<double>(frame);
        for (std::size_t k = 0; k < mOffsetHz.size(); ++k)
        {
            const double lane = static_cast<double>(k);
            freqs[k] = 200.0 + 1000.0 * lane + mOffsetHz[k] + 0.5 * std::sin(0.01 * t + lane);
            mags[k] = 0.1 + 0.05 * std::sin(0.003 * t + lane);
        }
    }

  private:
    std::vector<double> mOffsetHz;
    double mReplacedPerFrame;
    double mDebt = 0.0;
    std::mt19937_64 mRng;
};

} // namespace tarno::testsupport
