#pragma once

// Drives a PeaksClient the way a binding does: parameters in a ParameterSet
// with constraints on, prepare at the audio set-up, perform in vectors, and
// every queued frame taken into two output rows after each vector, as the
// clock would. Also the test signals.

#include "clients/common/ParameterSet.hpp"
#include "clients/peaks/PeaksClient.hpp"
#include "clients/peaks/PeaksParameters.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace tarno::client::peaks::testing
{

inline constexpr double kRate = 44100.0;

struct Frame
{
    std::vector<double> freqsHz;
    std::vector<double> magsLinear;

    friend bool operator==(const Frame& a, const Frame& b)
    {
        return a.freqsHz == b.freqsHz && a.magsLinear == b.magsLinear;
    }
};

struct Partial
{
    double freqHz;
    double amp;
    double phase = 0.0;
};

inline std::vector<double> partials(const std::vector<Partial>& parts, std::size_t count)
{
    const double twoPi = 2.0 * std::acos(-1.0);
    std::vector<double> x(count, 0.0);
    for (const Partial& p : parts)
        for (std::size_t n = 0; n < count; ++n)
            x[n] += p.amp * std::sin(twoPi * p.freqHz * static_cast<double>(n) / kRate + p.phase);
    return x;
}

// Partials that start, stop and glide over a little noise: every frame
// differs from the last.
inline std::vector<double> livelySignal(std::size_t count, std::uint32_t seed = 7)
{
    const double twoPi = 2.0 * std::acos(-1.0);
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 1e-3);
    std::vector<double> x(count);
    double phase = 0.0;
    for (std::size_t n = 0; n < count; ++n)
    {
        const double t = static_cast<double>(n) / kRate;
        phase += twoPi * (300.0 + 200.0 * t) / kRate;
        x[n] = 0.3 * std::sin(phase) + 0.1 * std::sin(twoPi * 1250.0 * t) +
               (n > count / 2 ? 0.05 * std::sin(twoPi * 3333.0 * t) : 0.0) + noise(rng);
    }
    return x;
}

class PeaksRig
{
  public:
    PeaksRig() : mSet(peaksParameters)
    {
        view().keepConstrained(true);
        mClient.emplace(view(), mContext);
        mOutputs.resize(2, kMaxPeaks);
        mOutputViews = {mOutputs.row(0), mOutputs.row(1)};
    }

    PeaksParameterView& view() { return mSet.view(); }
    PeaksClient& client() { return *mClient; }

    // Stores a value as an attribute setter does, then tells the client.
    // returns: the warnings of both steps.
    template <std::size_t I> Result set(typename PeaksDescriptorSet::template ValueType<I> value)
    {
        Result report;
        view().set<I>(value, &report);
        const Result more = client().parametersChanged();
        report.append(more.message());
        if (more.status() != Result::kOk)
            report.status(more.status());
        return report;
    }

    void prepare() { client().prepare(kRate, 64); }

    // Plays x in vectors of `vector` samples; returns every frame taken.
    std::vector<Frame> play(const std::vector<double>& x, std::size_t vector)
    {
        std::vector<Frame> frames;
        for (std::size_t start = 0; start < x.size(); start += vector)
        {
            const std::size_t n = std::min(vector, x.size() - start);
            if (client().perform(x.data() + start, static_cast<long>(n)))
                takeAll(frames);
        }
        return frames;
    }

    // Plays x as play does but keeps nothing, so that it asks nothing of
    // the heap itself. returns: the number of frames taken.
    std::int64_t playQuietly(const std::vector<double>& x, std::size_t vector)
    {
        std::int64_t frames = 0;
        for (std::size_t start = 0; start < x.size(); start += vector)
        {
            const std::size_t n = std::min(vector, x.size() - start);
            if (client().perform(x.data() + start, static_cast<long>(n)))
                while (client().popFrame(mOutputViews) != PeaksClient::kNoFrame)
                    ++frames;
        }
        return frames;
    }

    // Takes every queued frame, as the clock routine does.
    void takeAll(std::vector<Frame>& frames)
    {
        for (;;)
        {
            const std::int64_t count = client().popFrame(mOutputViews);
            if (count == PeaksClient::kNoFrame)
                return;
            const double* f = mOutputs.rowData(0);
            const double* m = mOutputs.rowData(1);
            frames.push_back(Frame{{f, f + count}, {m, m + count}});
        }
    }

  private:
    PeaksParameterSet mSet;
    TarnoContext mContext;
    std::optional<PeaksClient> mClient;
    TarnoTensor<double, 2> mOutputs;
    TarnoTensorViewList mOutputViews;
};

} // namespace tarno::client::peaks::testing
