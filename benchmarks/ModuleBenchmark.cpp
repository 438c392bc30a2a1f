// Whole frames through the built module, loaded into the substitute host as
// a patch would load it: a magnitudes list into inlet 1, a frequencies list
// into inlet 0, three lists out. Recording is off, so the figure is the
// module plus the host's own message passing, which no patch avoids.
//
// Heap requests per frame are split by who made them: the module (binding
// and client), the host library (its atom conversions), and the rest
// (standard library code acting for either).

#include "HeapCount.hpp"
#include "PeakStream.hpp"
#include "hostsim/Atom.hpp"
#include "hostsim/Host.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace tarno::bench
{
namespace
{

using testsupport::HeapCount;

using hostsim::Atoms;
using hostsim::Host;

constexpr std::int64_t kStreamFrames = 256;
constexpr std::uint64_t kSeed = 20240611;
constexpr std::int64_t kWarmUpFrames = 64;

struct AtomFrames
{
    std::vector<Atoms> freqs;
    std::vector<Atoms> mags;
    PeakStream stream;
};

AtomFrames makeFrames(std::int64_t peaks)
{
    PeakStreamShape shape;
    shape.peaksPerFrame = peaks;
    shape.frames = kStreamFrames;
    shape.seed = kSeed + static_cast<std::uint64_t>(peaks);
    AtomFrames frames{{}, {}, PeakStream(shape)};
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(kStreamFrames); ++frame)
    {
        Atoms freqs, mags;
        for (std::int64_t i = 0; i < peaks; ++i)
        {
            freqs.emplace_back(frames.stream.freqsHz(frame)[i]);
            mags.emplace_back(frames.stream.magsLinear(frame)[i]);
        }
        frames.freqs.push_back(std::move(freqs));
        frames.mags.push_back(std::move(mags));
    }
    return frames;
}

void moduleFrames(benchmark::State& state, std::int64_t peaks, std::int64_t numVoices)
{
    const AtomFrames frames = makeFrames(peaks);
    Host host;
    host.loadModule(TARNO_MODULE_PATH);
    static const int moduleCode = HeapCount::watch("tarno.voiceallocator");
    static const int hostCode = HeapCount::watch("libtarnohostsim");
    const int object = host.create("tarno.voiceallocator " + std::to_string(numVoices));
    host.setRecording(false);

    std::int64_t n = 0;
    const auto sendFrame = [&]
    {
        const std::size_t frame = frames.stream.frameAt(n++);
        host.send(object, 1, "list", frames.mags[frame]);
        host.send(object, 0, "list", frames.freqs[frame]);
    };
    for (; n < kWarmUpFrames;)
        sendFrame();

    const std::int64_t before = HeapCount::requests();
    const std::int64_t moduleBefore = HeapCount::requestsFrom(moduleCode);
    const std::int64_t hostBefore = HeapCount::requestsFrom(hostCode);
    for (auto _ : state)
        sendFrame();
    const auto total = static_cast<double>(HeapCount::requests() - before);
    const auto module = static_cast<double>(HeapCount::requestsFrom(moduleCode) - moduleBefore);
    const auto hostSide = static_cast<double>(HeapCount::requestsFrom(hostCode) - hostBefore);

    using benchmark::Counter;
    state.counters["frames/s"] = Counter(static_cast<double>(state.iterations()), Counter::kIsRate);
    state.counters["allocs/frame"] = Counter(total, Counter::kAvgIterations);
    state.counters["module"] = Counter(module, Counter::kAvgIterations);
    state.counters["host"] = Counter(hostSide, Counter::kAvgIterations);
    state.counters["other"] = Counter(total - module - hostSide, Counter::kAvgIterations);
}

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const std::int64_t peaks : {std::int64_t{64}})
        benchmark::RegisterBenchmark(("module/P:" + std::to_string(peaks) + "/voices:16").c_str(),
                                     [=](benchmark::State& state)
                                     { tarno::bench::moduleFrames(state, peaks, 16); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
