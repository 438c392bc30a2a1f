// The voice keeper's process per frame beside the voice allocator's, on the
// same seeded streams in the same run, with the heap requests per frame:
// what the hysteresis and the gap cost on top of the shared tracker.

#include "HeapCount.hpp"
#include "PeakStream.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/voiceallocator/VoiceAllocatorClient.hpp"
#include "clients/voicekeeper/VoiceKeeperClient.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace tarno::bench
{
namespace
{

using testsupport::HeapCount;
namespace va = client::voiceallocator;
namespace vk = client::voicekeeper;

constexpr std::int64_t kStreamFrames = 256;

// Builds each peak count's stream on first request and keeps it for the rest of the process, so
// the allocator and keeper runs of one size replay the same object.
PeakStream& streamOf(std::int64_t peaks)
{
    static std::map<std::int64_t, std::unique_ptr<PeakStream>> streams;
    auto& stream = streams[peaks];
    if (!stream)
    {
        PeakStreamShape shape;
        shape.peaksPerFrame = peaks;
        shape.frames = kStreamFrames;
        // Adding the peak count gives each size its own repeatable seed: 32 peaks use 20241256.
        shape.seed = 20241224 + static_cast<std::uint64_t>(peaks);
        stream = std::make_unique<PeakStream>(shape);
    }
    return *stream;
}

// One client of either kind over its own parameters, priority loudest (the
// order where the keeper's cut has the most to do).
template <typename Client, typename ParamSet> class Rig
{
  public:
    template <typename Descriptors>
    Rig(const Descriptors& descriptors, std::int64_t numVoices) : mSet(descriptors)
    {
        auto& view = mSet.view();
        view.template set<0>(client::LongRuntimeMaxParam(numVoices, numVoices));
        view.template set<1>(1);
        view.keepConstrained(true);
        // The client is built from the view, so the parameters must be set first; the optional
        // delays its construction until then.
        mClient.emplace(view, mContext);
        // Sized before the row views are taken, because those views are made once here and reused
        // by every run.
        mOutputs.resize(3, numVoices);
        mInputViews.resize(2);
        for (std::int64_t row = 0; row < 3; ++row)
            mOutputViews.push_back(mOutputs.row(row));
    }

    void run(PeakStream& stream, std::size_t frame)
    {
        const std::int64_t peaks = stream.peaksPerFrame();
        // Input 0 takes frequencies and input 1 magnitudes; both views are remade per call because
        // each frame has its own data.
        mInputViews[0] = TarnoTensorView<double, 1>(stream.freqsHz(frame), 0, peaks, 1);
        mInputViews[1] = TarnoTensorView<double, 1>(stream.magsLinear(frame), 0, peaks, 1);
        mClient->process(mInputViews, mOutputViews, mContext);
    }

  private:
    ParamSet mSet;
    client::TarnoContext mContext;
    std::optional<Client> mClient;
    TarnoTensor<double, 2> mOutputs;
    TarnoTensorViewList mInputViews;
    TarnoTensorViewList mOutputViews;
};

template <typename RigT> void frames(benchmark::State& state, RigT& rig, std::int64_t peaks)
{
    PeakStream& stream = streamOf(peaks);
    std::int64_t n = 0;
    // Runs 4 * 256 = 1024 untimed frames first, so start-up allocations stay out of the count. The
    // timed loop continues from the same n, so the stream does not jump back to its start.
    for (; n < 4 * kStreamFrames; ++n)
        rig.run(stream, stream.frameAt(n));
    const std::int64_t before = HeapCount::requests();
    for (auto _ : state)
    {
        rig.run(stream, stream.frameAt(n++));
        // Makes the compiler treat memory as read here, so it cannot drop the output writes as
        // unused.
        benchmark::ClobberMemory();
    }
    // One iteration is one frame, so averaging over iterations gives requests per frame: 500
    // requests in 1000 iterations show as 0.5.
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(HeapCount::requests() - before), benchmark::Counter::kAvgIterations);
}

void allocatorFrames(benchmark::State& state)
{
    Rig<va::VoiceAllocatorClient, va::VoiceAllocatorParameterSet> rig(va::voiceAllocatorParameters,
                                                                      state.range(1));
    frames(state, rig, state.range(0));
}

void keeperFrames(benchmark::State& state)
{
    Rig<vk::VoiceKeeperClient, vk::VoiceKeeperParameterSet> rig(vk::voiceKeeperParameters,
                                                                state.range(1));
    frames(state, rig, state.range(0));
}

void shapes(benchmark::internal::Benchmark* b)
{
    // Gives 4 * 3 = 12 cases, including more voices than peaks (32 against 256). The argument
    // order must match range(0) for peaks and range(1) for voices.
    for (std::int64_t peaks : {32, 256, 1024, 4096})
        for (std::int64_t voices : {8, 16, 256})
            b->Args({peaks, voices});
    b->ArgNames({"peaks", "voices"});
}

BENCHMARK(allocatorFrames)->Apply(shapes);
BENCHMARK(keeperFrames)->Apply(shapes);

} // namespace
} // namespace tarno::bench

BENCHMARK_MAIN();
