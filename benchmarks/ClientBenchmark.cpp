// The voice allocator client's process, per frame, with the fast matcher
// and with the reference matcher it replaces, on the same seeded streams in
// the same run; next to them, the floor: the per-frame work that no matcher
// can avoid. After the usual table the program prints a summary: the ratios
// to the reference and to the floor, the fitted growth exponents, the
// voice-count comparison and the heap requests per frame; with --markdown,
// the same as the tables of docs/performance.md, with the crowded frames.
//
// Before timing anything it checks that both matchers give the same outputs
// and the same tracker report (every reported track's id, frequency and
// magnitude), bit for bit, on every stream it can afford to check, up to
// 4096 peaks and on crowded frames: a fast path that changes the result has
// nothing to be compared with.

#include "BenchFigures.hpp"
#include "HeapCount.hpp"
#include "MarkdownTable.hpp"
#include "PeakStream.hpp"
#include "TrackerOracle.hpp"
#include "algorithms/PartialTracking.hpp"
#include "algorithms/SinePeak.hpp"
#include "algorithms/VoicePeak.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/VoiceBank.hpp"
#include "clients/voiceallocator/VoiceAllocatorClient.hpp"
#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"
#include "core/ScratchContainers.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"
#include "core/TarnoTensorView.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarno::bench
{
namespace
{

using testsupport::HeapCount;

using algorithm::SinePeak;
using client::TarnoContext;
using Matcher = algorithm::PartialTracking::Matcher;
namespace va = client::voiceallocator;

constexpr std::int64_t kPeakCounts[] = {16, 64, 256, 1024, 4096};
constexpr double kTrackProbs[] = {0.5, 0.9};
constexpr std::int64_t kGrowthPeakCounts[] = {256, 1024, 4096};
constexpr std::int64_t kVoices = 16;
constexpr std::int64_t kManyVoices = 256;
constexpr std::int64_t kStreamFrames = 256;
constexpr std::uint64_t kSeed = 20240611;

// Fixed: every stream spans the audio band, so the peaks crowd together as
// P grows and each track's acceptance window holds more of them. Scaled:
// P / 256 copies of the audio band side by side, each with 256 peaks, so
// the window's population stays that of 256 peaks; it separates the cost
// of the search from the cost of a denser spectrum.
enum class Band
{
    Fixed,
    Scaled
};

PeakStream& streamOf(std::int64_t peaks, Band band = Band::Fixed)
{
    static std::map<std::pair<std::int64_t, Band>, std::unique_ptr<PeakStream>> streams;
    auto& stream = streams[{peaks, band}];
    if (!stream)
    {
        PeakStreamShape shape;
        shape.peaksPerFrame = peaks;
        shape.frames = kStreamFrames;
        shape.seed = kSeed + static_cast<std::uint64_t>(peaks);
        if (band == Band::Scaled)
            shape.bands = std::max<std::int64_t>(1, peaks / 256);
        stream = std::make_unique<PeakStream>(shape);
    }
    return *stream;
}

const char* matcherName(Matcher matcher)
{
    return matcher == Matcher::Fast ? "fast" : "reference";
}

// One client over its own parameters and output rows, reading its inputs
// straight from the stream's frames. Everything but process is set up here,
// so an iteration is one process call.
class ClientRig
{
  public:
    ClientRig(std::int64_t numVoices, double trackProb, Matcher matcher)
        : mSet(va::voiceAllocatorParameters)
    {
        auto& view = mSet.view();
        view.set<va::kNumVoices>(client::LongRuntimeMaxParam(numVoices, numVoices));
        view.set<va::kTrackProb>(trackProb);
        view.keepConstrained(true);
        mClient.emplace(view, mContext);
        mClient->setMatcher(matcher);
        mOutputs.resize(3, numVoices);
        mInputViews.resize(2);
        for (std::int64_t row = 0; row < 3; ++row)
            mOutputViews.push_back(mOutputs.row(row));
    }

    void run(PeakStream& stream, std::size_t frame)
    {
        run(stream.freqsHz(frame), stream.magsLinear(frame), stream.peaksPerFrame());
    }

    void run(double* freqsHz, double* magsLinear, std::int64_t peaks)
    {
        mInputViews[0] = TarnoTensorView<double, 1>(freqsHz, 0, peaks, 1);
        mInputViews[1] = TarnoTensorView<double, 1>(magsLinear, 0, peaks, 1);
        mClient->process(mInputViews, mOutputViews, mContext);
    }

    const double* outputs() const noexcept { return mOutputs.data(); }
    std::size_t outputCount() const noexcept { return static_cast<std::size_t>(mOutputs.size()); }
    std::size_t trackCount() const noexcept { return tracker().tracks().size(); }
    const algorithm::PartialTracking& tracker() const noexcept
    {
        return mClient->diagnostics().tracker();
    }

  private:
    va::VoiceAllocatorParameterSet mSet;
    TarnoContext mContext;
    std::optional<va::VoiceAllocatorClient> mClient;
    TarnoTensor<double, 2> mOutputs;
    TarnoTensorViewList mInputViews;
    TarnoTensorViewList mOutputViews;
};

// Frames run before timing starts. The tracks settle after a frame or two,
// but the histories of the partials born in the first frame all grow at
// once for a while; two rounds of the stream take the timed frames past
// that. The reference at large P takes a second or more per frame, so it
// gets only a few.
std::int64_t warmUpFrames(Matcher matcher, std::int64_t peaks)
{
    if (matcher == Matcher::Reference)
        return peaks >= 1024 ? 3 : 64;
    return 4 * kStreamFrames;
}

void clientFrames(benchmark::State& state, std::int64_t peaks, double trackProb,
                  std::int64_t numVoices, Matcher matcher, Band band = Band::Fixed)
{
    PeakStream& stream = streamOf(peaks, band);
    ClientRig rig(numVoices, trackProb, matcher);
    std::int64_t n = 0;
    for (const std::int64_t end = warmUpFrames(matcher, peaks); n < end; ++n)
        rig.run(stream, stream.frameAt(n));

    const std::int64_t requestsBefore = HeapCount::requests();
    for (auto _ : state)
    {
        rig.run(stream, stream.frameAt(n++));
        benchmark::ClobberMemory();
    }
    const std::int64_t requests = HeapCount::requests() - requestsBefore;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(requests), benchmark::Counter::kAvgIterations);
    state.counters["tracks"] = static_cast<double>(rig.trackCount());
}

// Frames crowded beyond any real spectrum, as a patch may still send them;
// all take the tracker's lazy walk. LevelsApart: P peaks within 20 Hz,
// frames alternating between one level and 40 dB below it, so that no track
// continues although every peak is within every track's frequency reach.
// OneFrequency: P peaks on one frequency at levels 0.0002 dB apart, frames
// alternating by half a step, so that every track continues. EqualThenSpread:
// P equal peaks, then 32,767 peaks 1 Hz apart, so that every track wants
// the same few peaks; one iteration is both frames. BandsApart: P peaks
// spread over 1000 to 1025 Hz, then P peaks over 1030 to 1055 Hz, equal
// levels, so that every track is within reach of every peak and all of them
// want the lowest few. LevelBands: the same on the level axis, P peaks on
// one frequency with magnitudes 1 to P, then 256 times larger.
enum class Crowd
{
    LevelsApart,
    OneFrequency,
    EqualThenSpread,
    BandsApart,
    LevelBands
};

// What a crowd's frames hold, as the performance page names it.
const char* crowdDescription(Crowd crowd)
{
    switch (crowd)
    {
    case Crowd::LevelsApart:
        return "P peaks within 20 Hz, level jumping 40 dB every frame (`levels:apart`)";
    case Crowd::OneFrequency:
        return "P peaks on one frequency, 0.0002 dB apart (`freq:one`)";
    case Crowd::BandsApart:
        return "tracks over 1000–1025 Hz meeting peaks over 1030–1055 Hz, equal levels "
               "(`bands:apart`)";
    case Crowd::LevelBands:
        return "one frequency, magnitudes 1 to P, then 256 times larger (`bands:levels`)";
    default:
        return "P equal peaks, then 32 767 peaks 1 Hz apart, both frames (`equal-then-spread`)";
    }
}

const char* crowdName(Crowd crowd)
{
    switch (crowd)
    {
    case Crowd::LevelsApart:
        return "crowded/levels:apart";
    case Crowd::OneFrequency:
        return "crowded/freq:one";
    case Crowd::BandsApart:
        return "crowded/bands:apart";
    case Crowd::LevelBands:
        return "crowded/bands:levels";
    default:
        return "crowded/equal-then-spread";
    }
}

// The two frames a crowd alternates between.
struct CrowdFrames
{
    std::vector<double> freqsA, magsA, freqsB, magsB;

    CrowdFrames(std::int64_t peaks, Crowd crowd)
    {
        const auto count = static_cast<std::size_t>(peaks);
        for (std::size_t i = 0; i < count; ++i)
        {
            const double step = static_cast<double>(i);
            if (crowd == Crowd::LevelsApart)
            {
                freqsA.push_back(1000.0 + 20.0 * step / static_cast<double>(peaks));
                magsA.push_back(0.5);
                magsB.push_back(0.005);
            }
            else if (crowd == Crowd::OneFrequency)
            {
                freqsA.push_back(1000.0);
                magsA.push_back(0.5 * std::pow(10.0, -0.0002 * step / 20.0));
                magsB.push_back(0.5 * std::pow(10.0, -0.0002 * (step + 0.5) / 20.0));
            }
            else if (crowd == Crowd::LevelBands)
            {
                freqsA.push_back(440.0);
                magsA.push_back(step + 1.0);
                magsB.push_back(256.0 * (step + 1.0));
            }
            else if (crowd == Crowd::BandsApart)
            {
                freqsA.push_back(1000.0 + 25.0 * step / static_cast<double>(peaks));
                magsA.push_back(0.5);
                freqsB.push_back(1030.0 + 25.0 * step / static_cast<double>(peaks));
            }
            else
            {
                freqsA.push_back(440.0);
                magsA.push_back(0.5);
            }
        }
        if (crowd == Crowd::BandsApart)
        {
            magsB = magsA;
        }
        else if (crowd == Crowd::EqualThenSpread)
        {
            for (int i = 0; i < 32767; ++i)
            {
                freqsB.push_back(100.0 + i);
                magsB.push_back(0.5);
            }
        }
        if (crowd != Crowd::BandsApart && crowd != Crowd::EqualThenSpread)
        {
            freqsB = freqsA;
        }
    }

    void run(ClientRig& rig, std::int64_t n)
    {
        if (n % 2 == 0)
            rig.run(freqsA.data(), magsA.data(), static_cast<std::int64_t>(freqsA.size()));
        else
            rig.run(freqsB.data(), magsB.data(), static_cast<std::int64_t>(freqsB.size()));
    }
};

void crowdedFrames(benchmark::State& state, std::int64_t peaks, Crowd crowd)
{
    CrowdFrames frames(peaks, crowd);
    ClientRig rig(kVoices, 0.5, Matcher::Fast);
    std::int64_t n = 0;
    frames.run(rig, n++);
    frames.run(rig, n++);
    for (auto _ : state)
    {
        frames.run(rig, n++);
        if (crowd == Crowd::EqualThenSpread)
            frames.run(rig, n++);
        benchmark::ClobberMemory();
    }
    state.counters["tracks"] = static_cast<double>(rig.trackCount());
}

// The floor: the frame read into a kept peak list (every magnitude to dB,
// the frame's loudest level) as the client reads it, then the three output
// rows written, as process does before and after its tracking.
void floorFrames(benchmark::State& state, std::int64_t peaks, std::int64_t numVoices)
{
    PeakStream& stream = streamOf(peaks);
    ScratchVector<SinePeak> framePeaks{ScratchAllocator<SinePeak>(TarnoDefaultAllocator())};
    framePeaks.reserve(static_cast<std::size_t>(peaks));
    TarnoTensor<double, 2> outputs;
    outputs.resize(3, numVoices);
    TarnoTensorViewList inputs(2);
    std::int64_t n = 0;
    const std::int64_t requestsBefore = HeapCount::requests();
    for (auto _ : state)
    {
        const std::size_t frame = stream.frameAt(n++);
        const double* mags = stream.magsLinear(frame);
        inputs[0] = TarnoTensorView<double, 1>(stream.freqsHz(frame), 0, peaks, 1);
        inputs[1] = TarnoTensorView<double, 1>(stream.magsLinear(frame), 0, peaks, 1);
        const double maxDb = client::VoiceBank::readFramePeaks(inputs, framePeaks);
        benchmark::DoNotOptimize(maxDb);
        const std::int64_t writable =
            std::min<std::int64_t>(numVoices, static_cast<std::int64_t>(framePeaks.size()));
        for (std::int64_t i = 0; i < writable; ++i)
        {
            const SinePeak& peak = framePeaks[static_cast<std::size_t>(i)];
            outputs.row(0)[i] = peak.freq;
            outputs.row(1)[i] = mags[i];
            outputs.row(2)[i] = 2.0;
        }
        benchmark::ClobberMemory();
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(HeapCount::requests() - requestsBefore),
                           benchmark::Counter::kAvgIterations);
}

// --- names -----------------------------------------------------------------

std::string probText(double trackProb)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", trackProb);
    return text;
}

std::string clientName(Matcher matcher, std::int64_t peaks, double trackProb,
                       std::int64_t numVoices, Band band = Band::Fixed)
{
    return std::string("client/") + matcherName(matcher) + "/P:" + std::to_string(peaks) +
           "/trackProb:" + probText(trackProb) + "/voices:" + std::to_string(numVoices) +
           (band == Band::Scaled ? "/band:scaled" : "");
}

std::string floorName(std::int64_t peaks, std::int64_t numVoices)
{
    return "floor/P:" + std::to_string(peaks) + "/voices:" + std::to_string(numVoices);
}

std::string crowdedName(Crowd crowd, std::int64_t peaks)
{
    return std::string(crowdName(crowd)) + "/P:" + std::to_string(peaks);
}

void registerAll()
{
    for (const std::int64_t peaks : kPeakCounts)
    {
        for (const double trackProb : kTrackProbs)
            for (const Matcher matcher : {Matcher::Reference, Matcher::Fast})
                benchmark::RegisterBenchmark(
                    clientName(matcher, peaks, trackProb, kVoices).c_str(),
                    [=](benchmark::State& state)
                    { clientFrames(state, peaks, trackProb, kVoices, matcher); });
        benchmark::RegisterBenchmark(floorName(peaks, kVoices).c_str(), [=](benchmark::State& state)
                                     { floorFrames(state, peaks, kVoices); });
    }
    for (const std::int64_t peaks : kGrowthPeakCounts)
        for (const double trackProb : kTrackProbs)
            benchmark::RegisterBenchmark(
                clientName(Matcher::Fast, peaks, trackProb, kVoices, Band::Scaled).c_str(),
                [=](benchmark::State& state)
                { clientFrames(state, peaks, trackProb, kVoices, Matcher::Fast, Band::Scaled); });
    for (const std::int64_t peaks : {std::int64_t{256}, std::int64_t{1024}})
        benchmark::RegisterBenchmark(
            clientName(Matcher::Fast, peaks, 0.5, kManyVoices).c_str(), [=](benchmark::State& state)
            { clientFrames(state, peaks, 0.5, kManyVoices, Matcher::Fast); });
    for (const std::int64_t peaks : {std::int64_t{4096}, std::int64_t{16384}, std::int64_t{32767}})
        for (const Crowd crowd : {Crowd::LevelsApart, Crowd::OneFrequency})
            benchmark::RegisterBenchmark(crowdedName(crowd, peaks).c_str(),
                                         [=](benchmark::State& state)
                                         { crowdedFrames(state, peaks, crowd); });
    for (const std::int64_t peaks : {std::int64_t{8192}, std::int64_t{32767}})
        benchmark::RegisterBenchmark(crowdedName(Crowd::EqualThenSpread, peaks).c_str(),
                                     [=](benchmark::State& state)
                                     { crowdedFrames(state, peaks, Crowd::EqualThenSpread); });
    for (const std::int64_t peaks : {std::int64_t{4096}, std::int64_t{16384}, std::int64_t{32767}})
        for (const Crowd crowd : {Crowd::BandsApart, Crowd::LevelBands})
            benchmark::RegisterBenchmark(crowdedName(crowd, peaks).c_str(),
                                         [=](benchmark::State& state)
                                         { crowdedFrames(state, peaks, crowd); });
}

// --- the same result ---------------------------------------------------------

// Whether two clients agree bit for bit: their output rows, and their
// trackers' reports of the frame just run.
bool sameFrame(const ClientRig& reference, const ClientRig& fast)
{
    if (std::memcmp(reference.outputs(), fast.outputs(),
                    reference.outputCount() * sizeof(double)) != 0)
        return false;
    static ScratchVector<algorithm::VoicePeak> reportA{
        ScratchAllocator<algorithm::VoicePeak>(TarnoDefaultAllocator())};
    static ScratchVector<algorithm::VoicePeak> reportB{
        ScratchAllocator<algorithm::VoicePeak>(TarnoDefaultAllocator())};
    reference.tracker().collectActiveVoices(reportA);
    fast.tracker().collectActiveVoices(reportB);
    return testsupport::reportDifference(reportA, reportB).empty() &&
           reference.trackCount() == fast.trackCount();
}

// Runs a reference and a fast client side by side and compares them after
// every frame. returns: false (after printing the first difference) when
// they differ.
bool sameOutputs(std::int64_t peaks, double trackProb, std::int64_t numVoices, std::int64_t frames)
{
    PeakStream& stream = streamOf(peaks);
    ClientRig reference(numVoices, trackProb, Matcher::Reference);
    ClientRig fast(numVoices, trackProb, Matcher::Fast);
    for (std::int64_t n = 0; n < frames; ++n)
    {
        const std::size_t frame = stream.frameAt(n);
        reference.run(stream, frame);
        fast.run(stream, frame);
        if (!sameFrame(reference, fast))
        {
            std::fprintf(stderr,
                         "results differ: P %lld, trackProb %.1f, voices %lld, frame %lld\n",
                         static_cast<long long>(peaks), trackProb,
                         static_cast<long long>(numVoices), static_cast<long long>(n));
            return false;
        }
    }
    return true;
}

// The same on crowded frames, where the fast client takes the lazy walk.
bool sameOnCrowd(std::int64_t peaks, Crowd crowd, std::int64_t frames)
{
    CrowdFrames crowdFrames(peaks, crowd);
    ClientRig reference(kVoices, 0.5, Matcher::Reference);
    ClientRig fast(kVoices, 0.5, Matcher::Fast);
    for (std::int64_t n = 0; n < frames; ++n)
    {
        crowdFrames.run(reference, n);
        crowdFrames.run(fast, n);
        if (!sameFrame(reference, fast))
        {
            std::fprintf(stderr, "results differ: %s, P %lld, frame %lld\n", crowdName(crowd),
                         static_cast<long long>(peaks), static_cast<long long>(n));
            return false;
        }
    }
    return true;
}

bool checkSameOutputs()
{
    struct Check
    {
        std::int64_t peaks;
        double trackProb;
        std::int64_t numVoices;
        std::int64_t frames;
    };
    // Frame counts that keep the reference under about a second per check.
    const Check checks[] = {
        {16, 0.5, kVoices, 600},      {16, 0.9, kVoices, 600},  {64, 0.5, kVoices, 600},
        {64, 0.9, kVoices, 600},      {256, 0.5, kVoices, 300}, {256, 0.9, kVoices, 300},
        {256, 0.5, kManyVoices, 300}, {1024, 0.5, kVoices, 8},  {1024, 0.9, kVoices, 8},
        {1024, 0.5, kManyVoices, 8},  {4096, 0.5, kVoices, 2},  {4096, 0.9, kVoices, 2},
    };
    bool same = true;
    std::int64_t frames = 0;
    for (const Check& check : checks)
    {
        same = sameOutputs(check.peaks, check.trackProb, check.numVoices, check.frames) && same;
        frames += check.frames;
    }
    // Crowds small enough for the reference: every pair within reach.
    for (const Crowd crowd : {Crowd::LevelsApart, Crowd::OneFrequency, Crowd::EqualThenSpread,
                              Crowd::BandsApart, Crowd::LevelBands})
    {
        const std::int64_t peaks = crowd == Crowd::EqualThenSpread ? 256 : 2048;
        const std::int64_t crowdFrames = crowd == Crowd::EqualThenSpread ? 2 : 4;
        same = sameOnCrowd(peaks, crowd, crowdFrames) && same;
        frames += crowdFrames;
    }
    if (same)
        std::fprintf(stderr,
                     "reference and fast matchers: identical outputs and reports over %lld "
                     "checked frames\n",
                     static_cast<long long>(frames));
    return same;
}

// --- the summary -------------------------------------------------------------

// The console table as usual, then the figures that only a comparison of
// runs gives.
class ClientSummary : public SummaryReporter
{
  public:
    using SummaryReporter::SummaryReporter;

  private:
    void printText(std::ostream& out) const override
    {
        line(out, "\nPer frame, CPU time; ratio = reference / fast (voices 16)\n");
        line(out, "%6s %6s %16s %12s %9s %12s %12s\n", "P", "prob", "reference ns", "fast ns",
             "ratio", "allocs ref", "allocs fast");
        for (const double trackProb : kTrackProbs)
            for (const std::int64_t peaks : kPeakCounts)
            {
                const Figure* reference =
                    find(clientName(Matcher::Reference, peaks, trackProb, kVoices));
                const Figure* fast = find(clientName(Matcher::Fast, peaks, trackProb, kVoices));
                if (reference == nullptr && fast == nullptr)
                    continue;
                line(out, "%6lld %6s %16.0f %12.0f %9.1f %12.2f %12.2f\n",
                     static_cast<long long>(peaks), probText(trackProb).c_str(),
                     reference ? reference->ns : NAN, fast ? fast->ns : NAN,
                     reference && fast ? reference->ns / fast->ns : NAN, allocsPerFrame(reference),
                     allocsPerFrame(fast));
            }

        line(out, "\nFloor (dB conversion and output rows alone) against fast, trackProb 0.5\n");
        line(out, "%6s %12s %12s %12s %12s\n", "P", "floor ns", "fast ns", "fast/floor",
             "allocs floor");
        for (const std::int64_t peaks : kPeakCounts)
        {
            const Figure* floor = find(floorName(peaks, kVoices));
            const Figure* fast = find(clientName(Matcher::Fast, peaks, 0.5, kVoices));
            if (floor == nullptr)
                continue;
            line(out, "%6lld %12.0f %12.0f %12.1f %12.2f\n", static_cast<long long>(peaks),
                 floor->ns, fast ? fast->ns : NAN, fast ? fast->ns / floor->ns : NAN,
                 allocsPerFrame(floor));
        }

        line(out, "\nGrowth exponent k in time ~ P^k, least squares over P = 256, 1024, 4096"
                  " (P log P gives about 1.15 there)\n");
        line(out, "%6s %12s %12s %20s\n", "prob", "reference", "fast", "fast, scaled band");
        for (const double trackProb : kTrackProbs)
            line(out, "%6s %12.2f %12.2f %20.2f\n", probText(trackProb).c_str(),
                 exponent(Matcher::Reference, trackProb, Band::Fixed),
                 exponent(Matcher::Fast, trackProb, Band::Fixed),
                 exponent(Matcher::Fast, trackProb, Band::Scaled));

        line(out, "\nFast, trackProb 0.5, by voice count\n");
        line(out, "%6s %12s %12s %14s %14s\n", "P", "16 voices", "256 voices", "allocs 16",
             "allocs 256");
        for (const std::int64_t peaks : {std::int64_t{256}, std::int64_t{1024}})
        {
            const Figure* few = find(clientName(Matcher::Fast, peaks, 0.5, kVoices));
            const Figure* many = find(clientName(Matcher::Fast, peaks, 0.5, kManyVoices));
            if (few == nullptr && many == nullptr)
                continue;
            line(out, "%6lld %12.0f %12.0f %14.2f %14.2f\n", static_cast<long long>(peaks),
                 few ? few->ns : NAN, many ? many->ns : NAN, allocsPerFrame(few),
                 allocsPerFrame(many));
        }
        if (!HeapCount::available())
            line(out, "\n(heap requests are not counted in this build: allocs read 0)\n");
    }

    static double allocsPerFrame(const Figure* f) { return f ? f->counter("allocs/frame") : NAN; }

    // The summary as the tables of docs/performance.md.
    void printMarkdown(std::ostream& out) const override
    {
        const auto time = [](const Figure* f) { return durationText(f ? f->ns : NAN); };
        const auto allocs = [](const Figure* f) { return significantText(allocsPerFrame(f)); };
        const auto ratio = [](const Figure* a, const Figure* b)
        { return significantText(a && b ? a->ns / b->ns : NAN); };

        MarkdownTable perFrame(
            "Per frame, CPU time, 16 voices; the reference matcher against the "
            "fast one",
            {"P", "trackProb", "reference", "fast", "reference / fast", "allocs/frame (fast)"},
            "rrrrrr");
        for (const double trackProb : kTrackProbs)
            for (const std::int64_t peaks : kPeakCounts)
            {
                const Figure* reference =
                    find(clientName(Matcher::Reference, peaks, trackProb, kVoices));
                const Figure* fast = find(clientName(Matcher::Fast, peaks, trackProb, kVoices));
                if (reference != nullptr || fast != nullptr)
                    perFrame.row({std::to_string(peaks), probText(trackProb), time(reference),
                                  time(fast), ratio(reference, fast), allocs(fast)});
            }
        perFrame.print(out);

        MarkdownTable floor("The fast client against the floor (the dB conversion and the output "
                            "rows alone), trackProb 0.5",
                            {"P", "floor", "fast", "fast / floor"}, "rrrr");
        for (const std::int64_t peaks : kPeakCounts)
        {
            const Figure* lower = find(floorName(peaks, kVoices));
            const Figure* fast = find(clientName(Matcher::Fast, peaks, 0.5, kVoices));
            if (lower != nullptr)
                floor.row({std::to_string(peaks), time(lower), time(fast), ratio(fast, lower)});
        }
        floor.print(out);

        MarkdownTable growth("Growth exponent k in time ~ P^k, least squares over P = 256, 1024, "
                             "4096 (P log P gives about 1.15 there)",
                             {"trackProb", "reference", "fast", "fast, band repeated"}, "rrrr");
        for (const double trackProb : kTrackProbs)
        {
            const double values[] = {exponent(Matcher::Reference, trackProb, Band::Fixed),
                                     exponent(Matcher::Fast, trackProb, Band::Fixed),
                                     exponent(Matcher::Fast, trackProb, Band::Scaled)};
            if (!std::isnan(values[0]) || !std::isnan(values[1]) || !std::isnan(values[2]))
                growth.row({probText(trackProb), fixedText(values[0], 2), fixedText(values[1], 2),
                            fixedText(values[2], 2)});
        }
        growth.print(out);

        MarkdownTable voices("The fast client by voice count, trackProb 0.5",
                             {"P", "16 voices", "256 voices", "allocs/frame (256 voices)"}, "rrrr");
        for (const std::int64_t peaks : {std::int64_t{256}, std::int64_t{1024}})
        {
            const Figure* few = find(clientName(Matcher::Fast, peaks, 0.5, kVoices));
            const Figure* many = find(clientName(Matcher::Fast, peaks, 0.5, kManyVoices));
            if (few != nullptr || many != nullptr)
                voices.row({std::to_string(peaks), time(few), time(many), allocs(many)});
        }
        voices.print(out);

        const std::int64_t crowdPeaks[] = {4096, 8192, 16384, 32767};
        MarkdownTable crowded("Crowded frames, per frame (the lazy walk)",
                              {"Shape", "4096", "8192", "16 384", "32 767"}, "lrrrr");
        for (const Crowd crowd : {Crowd::LevelsApart, Crowd::OneFrequency, Crowd::BandsApart,
                                  Crowd::LevelBands, Crowd::EqualThenSpread})
        {
            std::vector<std::string> cells{crowdDescription(crowd)};
            bool any = false;
            for (const std::int64_t peaks : crowdPeaks)
            {
                const Figure* f = find(crowdedName(crowd, peaks));
                any = any || f != nullptr;
                cells.push_back(time(f));
            }
            if (any)
                crowded.row(std::move(cells));
        }
        crowded.print(out);
        if (!HeapCount::available())
            out << "\n(heap requests are not counted in this build: allocs read 0)\n";
    }

    double exponent(Matcher matcher, double trackProb, Band band) const
    {
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        int count = 0;
        for (const std::int64_t peaks : kGrowthPeakCounts)
        {
            const Figure* figure = find(clientName(matcher, peaks, trackProb, kVoices, band));
            if (figure == nullptr)
                continue;
            const double x = std::log(static_cast<double>(peaks));
            const double y = std::log(figure->ns);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
            ++count;
        }
        if (count < 2)
            return NAN;
        return (count * sxy - sx * sy) / (count * sxx - sx * sx);
    }
};

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // --skip_check leaves out the comparison of the matchers, for profiling
    // a single benchmark; --markdown prints the summary as the tables of
    // docs/performance.md.
    const bool check = !tarno::bench::takeFlag(argc, argv, "--skip_check");
    const bool markdown = tarno::bench::takeFlag(argc, argv, "--markdown");
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (check && !tarno::bench::checkSameOutputs())
        return 1;
    tarno::bench::registerAll();
    tarno::bench::ClientSummary reporter(markdown);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
