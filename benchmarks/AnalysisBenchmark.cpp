// The analysis per hop against its floor, the FFT alone, and the FFT
// libraries side by side.
//
// Per hop: one hop of samples through the analysis (PeakAnalyser::push),
// finishing exactly one frame, and the same through the whole client
// (PeaksClient::perform in 64-sample vectors, then popFrame), at windows of
// 2048 and 4096 with padding 1 and 4; on a tonal signal (30 partials, the
// noise far below the threshold) and on a noisy one (most bins local
// maxima above the threshold: the peak search at its busiest). The floor is
// the kept transform of the same length alone.
//
// The libraries: kissfft's header-only template in double precision (the
// one kept: a header, it goes into every module as it is) and in single
// precision, kissfft's C library in single precision, and FFTW in both
// precisions with a measured plan, when they are installed. After the usual
// table the program prints the ratios and the heap requests per hop; with
// --markdown, as the tables of docs/audio-chain.md.

#include "BenchFigures.hpp"
#include "HeapCount.hpp"
#include "MarkdownTable.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/peaks/PeaksClient.hpp"
#include "core/TarnoTensor.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <cstdio>
#include <iterator>
#include <kissfft.hh>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(TARNO_BENCH_KISSFFT_C)
#include <kiss_fftr.h>
#endif
#if defined(TARNO_BENCH_FFTW)
#include <fftw3.h>
#endif

namespace tarno::bench
{
namespace
{

using testsupport::HeapCount;
namespace pk = client::peaks;

constexpr double kRate = 44100.0;
constexpr std::size_t kSizes[] = {2048, 4096};
constexpr std::size_t kPaddings[] = {1, 4};
// A multiple of kVector, so a hop is exactly 8 client vectors, and no larger than the smallest
// window, which the size - kHop in analyserHop relies on.
constexpr std::size_t kHop = 512;
constexpr std::size_t kVector = 64;

enum class Signal
{
    tonal,
    noisy
};

const char* signalName(Signal s)
{
    return s == Signal::tonal ? "tonal" : "noisy";
}

// Four seconds, looped.
const std::vector<double>& signalOf(Signal s)
{
    // Built on first use and kept for the whole run; an empty vector marks a signal not made yet.
    // References into a std::map stay valid when the other signal is added, so callers may hold on
    // to the result.
    static std::map<Signal, std::vector<double>> signals;
    std::vector<double>& x = signals[s];
    if (x.empty())
    {
        const double twoPi = 2.0 * std::acos(-1.0);
        std::mt19937 rng(11);
        std::normal_distribution<double> noise(0.0, s == Signal::tonal ? 1e-6 : 0.03);
        x.resize(4 * 44100);
        for (std::size_t n = 0; n < x.size(); ++n)
        {
            const double t = static_cast<double>(n) / kRate;
            double v = noise(rng);
            // Partials at h * 110 Hz, from 110 to 3300 Hz, with amplitudes from 0.3 down to 0.01.
            // The slow sine is multiplied by t, so it sways the frequency more as the signal goes
            // on, and the peaks do not sit at fixed frequencies.
            for (int h = 1; h <= 30; ++h)
                v += 0.3 / h * std::sin(twoPi * (110.0 * h + 0.5 * std::sin(3.0 * t)) * t);
            x[n] = v;
        }
    }
    return x;
}

// Registration and summary both build their names here, and the summary finds a result by its
// name: a spelling changed on one side alone would leave that figure missing. Example:
// fft/kissfft-hh-double/8192.
std::string fftName(const char* library, std::size_t length)
{
    return std::string("fft/") + library + "/" + std::to_string(length);
}

std::string hopName(const char* what, Signal s, std::size_t size, std::size_t padding)
{
    return std::string(what) + "/" + signalName(s) + "/size:" + std::to_string(size) +
           "/padding:" + std::to_string(padding);
}

// Seeded anew at each call, so for a given length every library transforms the same numbers.
std::vector<double> noiseOf(std::size_t length)
{
    std::mt19937 rng(1);
    std::normal_distribution<double> d;
    std::vector<double> x(length);
    for (double& v : x)
        v = d(rng);
    return x;
}

template <typename Scalar> void kissfftTemplate(benchmark::State& state, std::size_t length)
{
    const auto noise = noiseOf(length);
    std::vector<Scalar> in(noise.begin(), noise.end());
    // The template takes the complex length: length real samples are handled as length / 2 complex
    // ones. The plan is made here, outside the timed loop. The output needs only length / 2 slots
    // because the two purely real bins, 0 and Nyquist, share the first.
    kissfft<Scalar> fft(length / 2, false);
    std::vector<std::complex<Scalar>> out(length / 2);
    for (auto _ : state)
    {
        fft.transform_real(in.data(), out.data());
        // Together these make the compiler assume that the output is read, so the transform cannot
        // be dropped as unused work.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

#if defined(TARNO_BENCH_KISSFFT_C)
void kissfftC(benchmark::State& state, std::size_t length)
{
    const auto noise = noiseOf(length);
    std::vector<float> in(noise.begin(), noise.end());
    // Null for the last two arguments lets kissfft allocate the plan itself, which is why
    // kiss_fftr_free has to release it below. The 0 asks for the forward transform.
    kiss_fftr_cfg plan = kiss_fftr_alloc(static_cast<int>(length), 0, nullptr, nullptr);
    std::vector<kiss_fft_cpx> out(length / 2 + 1);
    for (auto _ : state)
    {
        kiss_fftr(plan, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(plan);
}
#endif

#if defined(TARNO_BENCH_FFTW)
void fftwSingle(benchmark::State& state, std::size_t length)
{
    const auto noise = noiseOf(length);
    // FFTW's allocators give the alignment its SIMD code wants; such memory has to go back through
    // fftwf_free.
    float* in = fftwf_alloc_real(length);
    fftwf_complex* out = fftwf_alloc_complex(length / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(static_cast<int>(length), in, out, FFTW_MEASURE);
    // Filled only after planning, because FFTW_MEASURE times trial transforms in these very arrays
    // and overwrites them.
    for (std::size_t i = 0; i < length; ++i)
        in[i] = static_cast<float>(noise[i]);
    for (auto _ : state)
    {
        // The plan holds in and out, so no arguments are needed; this out-of-place real transform
        // leaves its input intact, so each pass sees the same samples.
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void fftwDouble(benchmark::State& state, std::size_t length)
{
    const auto noise = noiseOf(length);
    double* in = fftw_alloc_real(length);
    fftw_complex* out = fftw_alloc_complex(length / 2 + 1);
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(length), in, out, FFTW_MEASURE);
    // The steps are those of fftwSingle in double precision; the noise goes in after planning for
    // the same reason.
    for (std::size_t i = 0; i < length; ++i)
        in[i] = noise[i];
    for (auto _ : state)
    {
        fftw_execute(plan);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}
#endif

analysis::AnalysisSettings settingsFor(std::size_t size, std::size_t padding)
{
    analysis::AnalysisSettings s;
    s.windowSize = size;
    s.hop = kHop;
    // Set explicitly, since 0 would make the analyser take its default padding of 4 even in the
    // runs named padding 1. The floor passes the same product to fastFftSize, so both use one
    // transform length.
    s.fftSize = analysis::fastFftSize(size * padding);
    return s;
}

// Turns the requests since `before` into a mean per iteration. Call it straight after the timed
// loop, with `before` read straight in front of it, or set-up allocations are counted too.
void countAllocs(benchmark::State& state, std::int64_t before)
{
    state.counters["allocs/hop"] = benchmark::Counter(
        static_cast<double>(HeapCount::requests() - before), benchmark::Counter::kAvgIterations);
}

// One hop through the analysis: one frame.
void analyserHop(benchmark::State& state, Signal s, std::size_t size, std::size_t padding)
{
    const std::vector<double>& x = signalOf(s);
    analysis::PeakAnalyser analyser(settingsFor(size, padding), kRate);
    std::size_t peaks = 0;
    const auto count = [&](const std::vector<analysis::SpectralPeak>& p) { peaks += p.size(); };
    // Fills all but the last hop of the first window, so each timed push finishes exactly one
    // frame. With size 2048 this is 1536 samples, and the first 512 timed ones complete the
    // window.
    analyser.push(x.data(), size - kHop, count);
    std::size_t at = size - kHop;
    const std::int64_t before = HeapCount::requests();
    for (auto _ : state)
    {
        // Starts over when less than a hop is left: 176400 samples hold 344 whole hops, and the
        // last 272 samples go unused.
        if (at + kHop > x.size())
            at = 0;
        analyser.push(x.data() + at, kHop, count);
        at += kHop;
    }
    countAllocs(state, before);
    state.counters["peaks"] =
        benchmark::Counter(static_cast<double>(peaks), benchmark::Counter::kAvgIterations);
}

// One hop through the client as the binding drives it: perform in vectors,
// then the clock's popFrame.
void clientHop(benchmark::State& state, Signal s, std::size_t size, std::size_t padding)
{
    const std::vector<double>& x = signalOf(s);
    pk::PeaksParameterSet set(pk::peaksParameters);
    set.view().keepConstrained(true);
    set.view().set<pk::kSize>(static_cast<std::int64_t>(size));
    set.view().set<pk::kPadding>(static_cast<std::int64_t>(padding));
    client::TarnoContext context;
    pk::PeaksClient peaks(set.view(), context);
    peaks.prepare(kRate, kVector);
    TarnoTensor<double, 2> rows;
    rows.resize(2, pk::kMaxPeaks);
    TarnoTensorViewList views{rows.row(0), rows.row(1)};
    std::size_t at = 0;
    // `at` lives outside the lambda, so consecutive hops go on through the signal. It wraps per
    // vector: 2756 vectors fit in 176400 samples, and the last 16 samples are left out.
    const auto hop = [&]
    {
        for (std::size_t done = 0; done < kHop; done += kVector, at += kVector)
        {
            if (at + kVector > x.size())
                at = 0;
            // Frames are drained as soon as perform returns true, until kNoFrame, so none pile up
            // from hop to hop.
            if (peaks.perform(x.data() + at, kVector))
                while (peaks.popFrame(views) != pk::PeaksClient::kNoFrame)
                    benchmark::DoNotOptimize(rows.data());
        }
    };
    // Runs one window's worth of samples untimed, 4 hops for 2048 and 8 for 4096, so that start-up
    // is over before `before` is read.
    for (std::size_t n = 0; n < size; n += kHop)
        hop();
    const std::int64_t before = HeapCount::requests();
    for (auto _ : state)
        hop();
    countAllocs(state, before);
}

void registerAll()
{
    std::vector<std::size_t> lengths;
    for (std::size_t size : kSizes)
        for (std::size_t padding : kPaddings)
            lengths.push_back(analysis::fastFftSize(size * padding));
    for (std::size_t length : lengths)
    {
        // Arguments after the function are passed on to it behind the state. The library copies
        // the name, so the temporary string may go.
        benchmark::RegisterBenchmark(fftName("kissfft-hh-double", length).c_str(),
                                     kissfftTemplate<double>, length)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(fftName("kissfft-hh-float", length).c_str(),
                                     kissfftTemplate<float>, length)
            ->Unit(benchmark::kNanosecond);
#if defined(TARNO_BENCH_KISSFFT_C)
        benchmark::RegisterBenchmark(fftName("kissfft-c-float", length).c_str(), kissfftC, length);
#endif
#if defined(TARNO_BENCH_FFTW)
        benchmark::RegisterBenchmark(fftName("fftw-float", length).c_str(), fftwSingle, length)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(fftName("fftw-double", length).c_str(), fftwDouble, length)
            ->Unit(benchmark::kNanosecond);
#endif
    }
    for (Signal s : {Signal::tonal, Signal::noisy})
        for (std::size_t size : kSizes)
            for (std::size_t padding : kPaddings)
            {
                benchmark::RegisterBenchmark(hopName("analyser", s, size, padding).c_str(),
                                             analyserHop, s, size, padding);
                benchmark::RegisterBenchmark(hopName("client", s, size, padding).c_str(), clientHop,
                                             s, size, padding);
            }
}

// The transforms against each other, and each hop against its transform.
class AnalysisSummary : public SummaryReporter
{
  public:
    using SummaryReporter::SummaryReporter;

  private:
    void printText(std::ostream& out) const override
    {
        out << "\nThe FFT alone, CPU time per transform; ratio = library / kissfft-hh-double\n";
        line(out, "%8s %20s %12s %8s\n", "length", "library", "ns", "ratio");
        for (std::size_t size : kSizes)
            for (std::size_t padding : kPaddings)
            {
                const std::size_t length = analysis::fastFftSize(size * padding);
                // Null when a command-line filter left this run out; the other libraries are still
                // listed, with NAN as their ratio.
                const Figure* kept = find(fftName("kissfft-hh-double", length));
                for (const char* library : {"kissfft-hh-double", "kissfft-hh-float",
                                            "kissfft-c-float", "fftw-float", "fftw-double"})
                    if (const Figure* f = find(fftName(library, length)))
                        line(out, "%8zu %20s %12.0f %8.2f\n", length, library, f->ns,
                             kept ? f->ns / kept->ns : NAN);
            }
        out << "\nPer hop (one frame), CPU time; ratio = per hop / the FFT alone (floor)\n";
        line(out, "%6s %5s %7s %10s %12s %7s %12s %7s %12s\n", "signal", "size", "padding",
             "floor ns", "analyser ns", "ratio", "client ns", "ratio", "client allocs");
        for (Signal s : {Signal::tonal, Signal::noisy})
            for (std::size_t size : kSizes)
                for (std::size_t padding : kPaddings)
                {
                    // Every combination gets a row here, even one that did not run: its figures
                    // are NAN and so are its ratios.
                    const Hop h = hop(s, size, padding);
                    line(out, "%6s %5zu %7zu %10.0f %12.0f %7.2f %12.0f %7.2f %12.2f\n",
                         signalName(s), size, padding, h.floorNs, h.analyserNs,
                         h.analyserNs / h.floorNs, h.clientNs, h.clientNs / h.floorNs,
                         h.clientAllocs);
                }
        if (!HeapCount::available())
            out << "\n(heap requests are not counted in this build: allocs read 0)\n";
    }

    // One hop's figures: the floor (the kept transform of its length), the
    // analysis and the whole client.
    struct Hop
    {
        // Times are in nanoseconds; each figure is NAN when its benchmark did not run.
        double floorNs, analyserNs, clientNs, clientAllocs;
        bool ran;
    };

    Hop hop(Signal s, std::size_t size, std::size_t padding) const
    {
        const Figure* floor =
            find(fftName("kissfft-hh-double", analysis::fastFftSize(size * padding)));
        const Figure* analyser = find(hopName("analyser", s, size, padding));
        const Figure* whole = find(hopName("client", s, size, padding));
        // NAN stands for a missing figure and carries through the divisions in both printers, so
        // they need no test of their own; a 0 would pass for a measurement.
        return {floor ? floor->ns : NAN, analyser ? analyser->ns : NAN, whole ? whole->ns : NAN,
                whole ? whole->counter("allocs/hop") : NAN,
                analyser != nullptr || whole != nullptr};
    }

    // The transform lengths timed, shortest first.
    static std::vector<std::size_t> lengths()
    {
        std::vector<std::size_t> all;
        for (std::size_t size : kSizes)
            for (std::size_t padding : kPaddings)
                all.push_back(analysis::fastFftSize(size * padding));
        // std::unique drops only neighbouring duplicates, so the sort has to come first; it also
        // undoes the loop order, where size 2048 at padding 4 precedes size 4096 at padding 1.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }

    void printMarkdown(std::ostream& out) const override
    {
        // The libraries as the page names them, the kept one first.
        const std::pair<const char*, const char*> libraries[] = {
            {"kissfft-hh-double", "kissfft.hh double"},
            {"kissfft-hh-float", "kissfft.hh float"},
            {"kissfft-c-float", "kissfft C float"},
            {"fftw-float", "FFTW float"},
            {"fftw-double", "FFTW double"}};
        std::vector<std::string> header{"length"};
        for (const auto& library : libraries)
            header.push_back(library.second);
        // One alignment letter per column: the length and five libraries make six, so a further
        // library needs another letter.
        MarkdownTable fft("The FFT alone, CPU time per real transform: the kept one (kissfft.hh, "
                          "double), the others as a share of its time",
                          header, "rrrrrr");
        for (const std::size_t length : lengths())
        {
            // Without the kept transform there is nothing to divide by, so the length gets no row.
            const Figure* kept = find(fftName(libraries[0].first, length));
            if (kept == nullptr)
                continue;
            std::vector<std::string> cells{std::to_string(length), durationText(kept->ns)};
            // Starts at 1 because entry 0 is the kept one, already shown as a time; the others
            // become shares of it, or a dash when they did not run, so the cells stay under their
            // headings.
            for (std::size_t i = 1; i < std::size(libraries); ++i)
            {
                const Figure* f = find(fftName(libraries[i].first, length));
                cells.push_back(f ? fixedText(f->ns / kept->ns, 2) : "-");
            }
            fft.row(std::move(cells));
        }
        fft.print(out);

        MarkdownTable hops("One hop (one frame), CPU time, against the floor (the kept transform "
                           "of the same length alone)",
                           {"signal", "size", "padding", "floor", "analysis", "ratio", "client",
                            "ratio", "client allocs/hop"},
                           "lrrrrrrrr");
        for (Signal s : {Signal::tonal, Signal::noisy})
            for (std::size_t size : kSizes)
                for (std::size_t padding : kPaddings)
                {
                    const Hop h = hop(s, size, padding);
                    // Unlike the text table, this one skips combinations where neither the
                    // analyser nor the client ran.
                    if (h.ran)
                        hops.row({signalName(s), std::to_string(size), std::to_string(padding),
                                  durationText(h.floorNs), durationText(h.analyserNs),
                                  fixedText(h.analyserNs / h.floorNs, 2), durationText(h.clientNs),
                                  fixedText(h.clientNs / h.floorNs, 2),
                                  significantText(h.clientAllocs)});
                }
        hops.print(out);
        if (!HeapCount::available())
            out << "\n(heap requests are not counted in this build: allocs read 0)\n";
    }
};

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    // The order matters: Initialize removes the benchmark library's own flags, takeFlag then
    // removes ours, and whatever is left is reported as an error. With takeFlag any later,
    // --markdown itself would be refused.
    benchmark::Initialize(&argc, argv);
    // --markdown prints the summary as the tables of docs/audio-chain.md.
    const bool markdown = tarno::bench::takeFlag(argc, argv, "--markdown");
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    tarno::bench::registerAll();
    tarno::bench::AnalysisSummary reporter(markdown);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
