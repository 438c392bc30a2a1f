// Whole frames through the built module, loaded into the substitute host as
// a patch would load it: a magnitudes list into inlet 1, a frequencies list
// into inlet 0, three lists out. Recording is off, so the figure is the
// module plus the host's own message passing, which no patch avoids.
//
// Heap requests per frame are split by who made them: the module (binding
// and client), the host library (its atom conversions), and the rest
// (standard library code acting for either).
//
// A frame's cost is judged by its worst case: the "frametimes" runs time
// each of 10^6 frames on its own and report the median, the 99th and 99.9th
// percentiles and the maximum, in microseconds, for a scene whose tracks
// are all born in the first frame and for one that replaces 2 % of its
// peaks every frame, beside the same figures for fixed work of the median's
// length (the machine's own floor). Each scene is played three times; the
// "fastest_" figures take each frame's fastest pass, which leaves out most
// of what the machine adds. Run them alone with --benchmark_filter=frametimes.
//
// "critical" gives the share of a 64-peak frame spent entering and leaving
// the object's critical region, which every list takes uncontended.
//
// "regionwait" sends 200,000 frames (12,500 at 1024 peaks) on one thread
// while a second thread does what the host's main thread does to the same
// object, over and over, paced at a few thousand times a second: an audio
// start (a new client), every getter, "clear" and "reset". The substitute
// host logs each time the frame thread finds the object's region held and
// how long it waits: the number of such waits, their 99.9th percentile and
// the longest. The frames' own times (median, 99.9th percentile, maximum)
// stand beside them, with the second thread idle for comparison.
// TARNO_BENCH_MODULE names another module file to time instead of this
// build's, so that two builds are timed by one host.
//
// --markdown prints the console table with the counters in columns, then
// the figures of whatever ran as the tables of docs/performance.md.

#include "BenchFigures.hpp"
#include "HeapCount.hpp"
#include "MarkdownTable.hpp"
#include "PartialLanes.hpp"
#include "PeakStream.hpp"
#include "hostsim/Atom.hpp"
#include "hostsim/Host.hpp"
#include "maxapi/maxapi.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarno::bench
{
namespace
{

using testsupport::HeapCount;
using testsupport::PartialLanes;

using hostsim::Atoms;
using hostsim::Host;

// The module file timed: this build's, unless TARNO_BENCH_MODULE names one.
const char* modulePath()
{
    const char* other = std::getenv("TARNO_BENCH_MODULE");
    return other != nullptr && *other != '\0' ? other : TARNO_MODULE_PATH;
}

constexpr std::int64_t kStreamFrames = 256;
constexpr std::uint64_t kSeed = 20240611;
// Heap requests are judged in steady state: after as many frames as the
// heap-request tests warm up with.
constexpr std::int64_t kWarmUpFrames = 2000;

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

// One object of the built module in a substitute host, recording off, fed
// the stored frames in stream order, magnitudes first.
class FramePlayer
{
  public:
    FramePlayer(const AtomFrames& frames, std::int64_t numVoices) : mFrames(frames)
    {
        mHost.loadModule(modulePath());
        mObject = mHost.create("tarno.voiceallocator " + std::to_string(numVoices));
        mHost.setRecording(false);
    }

    void sendFrame()
    {
        const std::size_t frame = mFrames.stream.frameAt(mPlayed++);
        mHost.send(mObject, 1, "list", mFrames.mags[frame]);
        mHost.send(mObject, 0, "list", mFrames.freqs[frame]);
    }

    void warmUp()
    {
        while (mPlayed < kWarmUpFrames)
            sendFrame();
    }

  private:
    const AtomFrames& mFrames;
    Host mHost;
    int mObject = 0;
    std::int64_t mPlayed = 0;
};

void moduleFrames(benchmark::State& state, std::int64_t peaks, std::int64_t numVoices)
{
    const AtomFrames frames = makeFrames(peaks);
    FramePlayer player(frames, numVoices);
    static const int moduleCode = HeapCount::watch("tarno.voiceallocator");
    static const int hostCode = HeapCount::watch("libtarnohostsim");
    player.warmUp();

    const std::int64_t before = HeapCount::requests();
    const std::int64_t moduleBefore = HeapCount::requestsFrom(moduleCode);
    const std::int64_t hostBefore = HeapCount::requestsFrom(hostCode);
    for (auto _ : state)
        player.sendFrame();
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

constexpr long kTimedFrames = 1000000;
// Each scene is played this many times from a new object: the same frame
// does the same work in every pass, while an interrupt or a preemption
// seldom strikes the same frame twice, so a frame's fastest pass is its own
// cost and the percentiles of those minima show the object's tail apart
// from the machine's.
constexpr int kPasses = 3;

// The q-quantile of sorted values, by the nearest rank.
double quantile(const std::vector<double>& sorted, double q)
{
    const auto rank = static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(rank, sorted.size() - 1)];
}

std::vector<double> sortedCopy(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Times timed() alone, after prepare(f), for each of `frames` frames;
// returns the times in microseconds, in frame order.
template <typename Prepare, typename Timed>
std::vector<double> timeEach(Prepare&& prepare, Timed&& timed, long frames = kTimedFrames)
{
    std::vector<double> micros(static_cast<std::size_t>(frames));
    for (long f = 0; f < frames; ++f)
    {
        prepare(f);
        const auto start = std::chrono::steady_clock::now();
        timed();
        const auto end = std::chrono::steady_clock::now();
        micros[static_cast<std::size_t>(f)] =
            std::chrono::duration<double, std::micro>(end - start).count();
    }
    return micros;
}

// Runs pass() kPasses times; returns the first pass's times and each
// frame's fastest over all passes, both sorted.
template <typename Pass> std::pair<std::vector<double>, std::vector<double>> timePasses(Pass&& pass)
{
    std::vector<double> first = pass();
    std::vector<double> fastest = first;
    for (int p = 1; p < kPasses; ++p)
    {
        const std::vector<double> again = pass();
        for (std::size_t f = 0; f < fastest.size(); ++f)
            fastest[f] = std::min(fastest[f], again[f]);
    }
    return {sortedCopy(std::move(first)), sortedCopy(std::move(fastest))};
}

// Work of a fixed cost: a chain of dependent square roots the compiler
// cannot fold away.
double fixedWork(long steps, double seed)
{
    double sum = seed;
    for (long k = 0; k < steps; ++k)
        sum = std::sqrt(sum + static_cast<double>(k));
    return sum;
}

// The machine's own spread: fixed work sized to take the module's median,
// timed the same way. On a shared or virtual machine timer interrupts and
// preemption alone put the 99.9th percentile several times above the
// median; the module's tail is its own only where it exceeds this floor.
std::pair<std::vector<double>, std::vector<double>> floorTimes(double medianMicros)
{
    constexpr long kCalibrationSteps = 100000;
    const auto start = std::chrono::steady_clock::now();
    volatile double sink = fixedWork(kCalibrationSteps, 1.0);
    const double microsPerStep =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(kCalibrationSteps);
    const auto steps = std::max(1L, static_cast<long>(medianMicros / microsPerStep));
    return timePasses([&]
                      { return timeEach([](long) {}, [&] { sink = fixedWork(steps, sink); }); });
}

// One pass of a scene: a new object, every frame timed.
std::vector<double> timeScene(int peaks, double replacedPerFrame)
{
    Host host;
    host.loadModule(modulePath());
    const int object = host.create("tarno.voiceallocator 16");
    host.setRecording(false);
    PartialLanes lanes(peaks, replacedPerFrame);
    Atoms freqs, mags;
    return timeEach([&](long f) { lanes.next(f, freqs, mags); },
                    [&]
                    {
                        host.send(object, 1, "list", mags);
                        host.send(object, 0, "list", freqs);
                    });
}

// The figures of one distribution, named with prefix: of the first pass
// ("") or of each frame's fastest pass ("fastest_").
void reportTimes(benchmark::State& state, const std::string& prefix,
                 const std::vector<double>& sorted)
{
    const double median = quantile(sorted, 0.5);
    state.counters[prefix + "median_us"] = median;
    state.counters[prefix + "p99_us"] = quantile(sorted, 0.99);
    state.counters[prefix + "p999_us"] = quantile(sorted, 0.999);
    state.counters[prefix + "max_us"] = sorted.back();
    state.counters[prefix + "p999/median"] = quantile(sorted, 0.999) / median;
    state.counters[prefix + "over_1ms"] =
        static_cast<double>(sorted.end() - std::upper_bound(sorted.begin(), sorted.end(), 1000.0));
}

void frameTimes(benchmark::State& state, int peaks, double replacedPerFrame)
{
    std::pair<std::vector<double>, std::vector<double>> times;
    for (auto _ : state)
        times = timePasses([&] { return timeScene(peaks, replacedPerFrame); });
    reportTimes(state, "", times.first);
    reportTimes(state, "fastest_", times.second);
    const auto floor = floorTimes(quantile(times.first, 0.5));
    state.counters["floor_p999/median"] = quantile(floor.first, 0.999) / quantile(floor.first, 0.5);
    state.counters["floor_max_us"] = floor.first.back();
    state.counters["floor_fastest_p999/median"] =
        quantile(floor.second, 0.999) / quantile(floor.second, 0.5);
}

// The object's critical region on the frame path: one uncontended enter and
// exit per list, so two per frame. Timed in the same run as whole 64-peak
// frames through the module, the share is a ratio of two figures from one
// machine state.
void lockShare(benchmark::State& state)
{
    constexpr std::int64_t kPeaks = 64;
    constexpr int kFrames = 2000;
    const AtomFrames frames = makeFrames(kPeaks);
    FramePlayer player(frames, 16);
    player.warmUp();
    t_critical region = nullptr;
    critical_new(&region);

    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0.0;
    double lockSeconds = 0.0;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int f = 0; f < kFrames; ++f)
            player.sendFrame();
        const auto middle = Clock::now();
        for (int f = 0; f < kFrames; ++f)
        {
            critical_enter(region);
            critical_exit(region);
            critical_enter(region);
            critical_exit(region);
        }
        const auto end = Clock::now();
        frameSeconds += std::chrono::duration<double>(middle - start).count();
        lockSeconds += std::chrono::duration<double>(end - middle).count();
    }
    critical_free(region);
    const double frameCount = static_cast<double>(state.iterations()) * kFrames;
    state.counters["frame_us"] = 1e6 * frameSeconds / frameCount;
    state.counters["locks_ns/frame"] = 1e9 * lockSeconds / frameCount;
    state.counters["lock_share_%"] = 100.0 * lockSeconds / frameSeconds;
}

// Frames on this thread, each timed, while `busy` says whether a second
// thread works the same object as the host's main thread does.
// Frames a region-wait run sends: fewer at more peaks, for a few seconds.
long regionWaitFrames(int peaks)
{
    return 200000L * 64 / std::max(peaks, 64);
}

void regionWait(benchmark::State& state, int peaks, bool busy)
{
    const long kFrames = regionWaitFrames(peaks);
    Host host;
    host.loadModule(modulePath());
    const int object = host.create("tarno.voiceallocator 16");
    host.setRecording(false);
    PartialLanes lanes(peaks, 0.02);
    Atoms freqs, mags;
    for (long f = 0; f < kWarmUpFrames; ++f)
    {
        lanes.next(f, freqs, mags);
        host.send(object, 1, "list", mags);
        host.send(object, 0, "list", freqs);
    }

    std::atomic<bool> stop{false};
    std::atomic<long> mainCalls{0};
    std::thread mainThread;
    if (busy)
        mainThread = std::thread(
            [&]
            {
                const char* attributes[] = {"numvoices",
                                            "maxnumvoices",
                                            "prioritisedvoices",
                                            "birthlowthreshold",
                                            "birthhighthreshold",
                                            "mintracklen",
                                            "trackmagrange",
                                            "trackfreqrange",
                                            "trackprob",
                                            "warnings",
                                            "latency"};
                while (!stop.load(std::memory_order_relaxed))
                {
                    host.startAudio();
                    for (const char* name : attributes)
                        host.getAttribute(object, name);
                    host.send(object, 0, "clear", {});
                    host.send(object, 0, "reset", {});
                    mainCalls.fetch_add(1, std::memory_order_relaxed);
                    // Paced, so that every build does about as much of it.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });

    host.takeRegionWaits();
    host.setRegionWaitLog(true);
    std::vector<double> micros;
    for (auto _ : state)
        micros = timeEach([&](long f) { lanes.next(kWarmUpFrames + f, freqs, mags); },
                          [&]
                          {
                              host.send(object, 1, "list", mags);
                              host.send(object, 0, "list", freqs);
                          },
                          kFrames);
    stop.store(true);
    if (mainThread.joinable())
        mainThread.join();
    host.setRegionWaitLog(false);
    std::vector<double> waits;
    for (const Host::RegionWait& w : host.takeRegionWaits())
        if (w.thread == std::this_thread::get_id())
            waits.push_back(w.micros);
    const std::vector<double> sorted = sortedCopy(std::move(micros));
    state.counters["frame_median_us"] = quantile(sorted, 0.5);
    state.counters["frame_p999_us"] = quantile(sorted, 0.999);
    state.counters["frame_max_us"] = sorted.back();
    state.counters["waits"] = static_cast<double>(waits.size());
    if (!waits.empty())
    {
        const std::vector<double> waitsSorted = sortedCopy(std::move(waits));
        state.counters["wait_p999_us"] = quantile(waitsSorted, 0.999);
        state.counters["wait_max_us"] = waitsSorted.back();
    }
    state.counters["main_loops"] = static_cast<double>(mainCalls.load());
}

// The console table (counters in columns), then the tables of the families
// that ran: a table whose benchmarks were filtered out is left out.
// The program has no text summary: without --markdown it keeps the
// library's own reporter.
class MarkdownReporter : public SummaryReporter
{
  public:
    MarkdownReporter() : SummaryReporter(true) {}

  private:
    void printText(std::ostream&) const override {}

    static std::string micros(double us) { return durationText(1e3 * us); }

    void printMarkdown(std::ostream& out) const override
    {
        MarkdownTable frames(
            "Whole frames through the module, 16 voices (CPU time per frame; "
            "heap requests per frame after a warm-up of 2000 frames)",
            {"peaks", "per frame", "heap requests", "by the module", "by the host", "other"},
            "rrrrrr");
        for (const int peaks : {16, 64, 256, 1024})
            if (const Figure* f = find("module/P:" + std::to_string(peaks) + "/voices:16"))
                frames.row({std::to_string(peaks), durationText(f->ns),
                            significantText(f->counter("allocs/frame")),
                            significantText(f->counter("module")),
                            significantText(f->counter("host")),
                            significantText(f->counter("other"))});
        frames.print(out);

        MarkdownTable critical("The object's critical region on the frame path, 64 peaks: two "
                               "uncontended enters and exits a frame",
                               {"frame", "enter and exit, twice", "share of the frame"}, "rrr");
        if (const Figure* f = find("critical/P:64/share"))
            critical.row({micros(f->counter("frame_us")),
                          durationText(f->counter("locks_ns/frame")),
                          fixedText(f->counter("lock_share_%"), 2) + " %"});
        critical.print(out);

        MarkdownTable waits("Frames waiting for the object's region, 16 voices, while the main "
                            "thread is idle or works the object",
                            {"peaks", "main thread", "frames", "waits", "wait p99.9",
                             "longest wait", "frame median", "frame p99.9", "longest frame",
                             "main-thread loops"},
                            "rlrrrrrrrr");
        for (const int peaks : {64, 1024})
            for (const bool busy : {false, true})
            {
                const Figure* f = find("regionwait/P:" + std::to_string(peaks) +
                                       (busy ? "/main_thread_busy" : "/main_thread_idle"));
                if (f == nullptr)
                    continue;
                const double count = f->counter("waits");
                const std::string none = count > 0 ? "" : "-";
                waits.row({std::to_string(peaks), busy ? "busy" : "idle",
                           std::to_string(regionWaitFrames(peaks)), fixedText(count, 0),
                           count > 0 ? micros(f->counter("wait_p999_us")) : none,
                           count > 0 ? micros(f->counter("wait_max_us")) : none,
                           micros(f->counter("frame_median_us")),
                           micros(f->counter("frame_p999_us")), micros(f->counter("frame_max_us")),
                           busy ? fixedText(f->counter("main_loops"), 0) : "-"});
            }
        waits.print(out);

        MarkdownTable times("Frame times over 10^6 frames through the module, 16 voices: the "
                            "first pass, and each frame's fastest of 3",
                            {"Case", "pass", "median", "p99", "p99.9", "max", "p99.9 / median",
                             "fixed work's p99.9 / median", "frames > 1 ms"},
                            "llrrrrrrr");
        for (const int peaks : {64, 256})
            for (const bool replaced : {false, true})
            {
                const Figure* f = find("frametimes/P:" + std::to_string(peaks) +
                                       (replaced ? "/replaced:2pc" : "/born_together"));
                if (f == nullptr)
                    continue;
                const std::string scene = std::to_string(peaks) + " peaks, " +
                                          (replaced ? "2 % replaced" : "born together");
                for (const bool fastest : {false, true})
                {
                    const std::string p = fastest ? "fastest_" : "";
                    const auto c = [&](const char* name) { return f->counter(p + name); };
                    times.row({fastest ? "" : scene, fastest ? "fastest of 3" : "first",
                               micros(c("median_us")), micros(c("p99_us")), micros(c("p999_us")),
                               micros(c("max_us")), significantText(c("p999/median")),
                               significantText(f->counter(fastest ? "floor_fastest_p999/median"
                                                                  : "floor_p999/median")),
                               fixedText(c("over_1ms"), 0)});
                }
            }
        times.print(out);
    }
};

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const bool markdown = tarno::bench::takeFlag(argc, argv, "--markdown");
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const std::int64_t peaks : {16, 64, 256, 1024})
        benchmark::RegisterBenchmark(("module/P:" + std::to_string(peaks) + "/voices:16").c_str(),
                                     [=](benchmark::State& state)
                                     { tarno::bench::moduleFrames(state, peaks, 16); });
    benchmark::RegisterBenchmark("critical/P:64/share", tarno::bench::lockShare);
    for (const int peaks : {64, 1024})
        for (const bool busy : {false, true})
        {
            const std::string name = "regionwait/P:" + std::to_string(peaks) +
                                     (busy ? "/main_thread_busy" : "/main_thread_idle");
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state)
                                         { tarno::bench::regionWait(state, peaks, busy); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        }
    for (const int peaks : {64, 256})
        for (const double replaced : {0.0, 0.02})
        {
            const std::string name = "frametimes/P:" + std::to_string(peaks) +
                                     (replaced > 0 ? "/replaced:2pc" : "/born_together");
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state)
                                         { tarno::bench::frameTimes(state, peaks, replaced); })
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
        }
    // Without --markdown the library's own console reporter, as set by its
    // flags.
    tarno::bench::MarkdownReporter reporter;
    if (markdown)
        benchmark::RunSpecifiedBenchmarks(&reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
