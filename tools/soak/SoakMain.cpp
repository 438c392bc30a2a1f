// tarno-soak: a long run of the built module through the substitute host,
// reporting speed and memory as it goes.
//
// The scene is the one the heap-request tests and the frame-time benchmark
// use (PartialLanes.hpp, of the support library tarno::support): every
// peak on its own lane, drifting slowly. With no replacement every track is
// born in the first frame and lives for the whole run, so its history fills
// the tracker's retained window and then stays there; with --replace a
// share of the peaks is replaced every frame, so tracks are born and die
// all the time. Either way resident memory must stop growing once the
// histories have reached their longest: the last lines give the growth
// from frame --from to the end. With --markdown they end with the run's
// row as a Markdown table (the form of docs/robustness.md).
//
//   tarno-soak [--frames N] [--partials P] [--replace PERCENT] [--voices V]
//              [--every K] [--from F] [--module PATH] [--markdown]

#include "PartialLanes.hpp"
#include "hostsim/Host.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>

namespace
{

using tarno::hostsim::Atom;
using tarno::hostsim::Atoms;
using tarno::hostsim::Host;
using tarno::hostsim::HostEvent;
using tarno::hostsim::OutletEvent;
using tarno::testsupport::PartialLanes;

struct Options
{
    long frames = 1000000;
    long partials = 64;
    double replacePercent = 0.0;
    long voices = 64;
    long every = 50000;
    long from = 10000;
    std::string module = TARNO_SOAK_DEFAULT_MODULE;
    bool markdown = false; // --markdown: end with the run's row as a table
    bool help = false;     // --help: print the usage and stop
};

// "VmRSS" or "VmHWM" of this process, in KiB.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::atol(line.c_str() + length + 1);
    return -1;
}

// The whole text must be a number within [low, high].
bool readLong(const char* text, long low, long high, long& out)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return false;
    out = value;
    return true;
}

bool readDouble(const char* text, double low, double high, double& out)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

constexpr const char* kUsage =
    "usage: tarno-soak [--frames N] [--partials P] [--replace PERCENT] "
    "[--voices V] [--every K] [--from F] [--module PATH] [--markdown]\n"
    "  --frames   frames to run (1000000)\n"
    "  --partials peaks per frame, each on its own lane (64)\n"
    "  --replace  percent of the peaks replaced by new partials every frame (0)\n"
    "  --voices   the object's voice count (64)\n"
    "  --every    frames between progress lines (50000)\n"
    "  --from     frame from which resident growth is measured (10000)\n"
    "  --module   the module to load (the one built alongside)\n"
    "  --markdown end with the run's figures as a Markdown table\n";

// returns: an empty text when the arguments are good, else what is wrong.
std::string parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            o.help = true;
            return {};
        }
        if (arg == "--markdown")
        {
            o.markdown = true;
            continue;
        }
        if (i + 1 >= argc)
            return arg + " needs a value";
        const char* value = argv[++i];
        bool good = true;
        if (arg == "--frames")
            good = readLong(value, 1, 1000000000000L, o.frames);
        else if (arg == "--partials")
            good = readLong(value, 0, 32767, o.partials);
        else if (arg == "--replace")
            good = readDouble(value, 0.0, 100.0, o.replacePercent);
        else if (arg == "--voices")
            good = readLong(value, 1, 4096, o.voices);
        else if (arg == "--every")
            good = readLong(value, 1, 1000000000000L, o.every);
        else if (arg == "--from")
            good = readLong(value, 1, 1000000000000L, o.from);
        else if (arg == "--module")
            o.module = value;
        else
            return "unknown option " + arg;
        if (!good)
            return "bad value for " + arg + ": " + value;
    }
    if (o.from > o.frames)
        return "--from lies beyond --frames";
    return {};
}

int run(const Options& o)
{
    Host host;
    host.loadModule(o.module);
    const int object = host.create("tarno.voiceallocator", Atoms{Atom{std::int64_t{o.voices}}});
    host.setRecording(false);

    long lists = 0;
    long badLists = 0;
    const std::size_t voices = static_cast<std::size_t>(o.voices);
    host.setListener(
        [&](const HostEvent& event)
        {
            const auto* e = std::get_if<OutletEvent>(&event);
            if (e == nullptr || e->outlet > 2)
                return;
            ++lists;
            badLists += e->atoms.size() == voices ? 0 : 1;
        });

    PartialLanes lanes(static_cast<int>(o.partials), o.replacePercent / 100.0);
    Atoms freqs, mags;
    const auto start = std::chrono::steady_clock::now();
    long fromRssKb = -1;
    long fromPeakKb = -1;
    // The last progress line, from frame --from on, at which resident
    // memory stood above the line before.
    long lastRssKb = -1;
    long lastGrowthFrame = -1;
    double seconds = 0.0;
    std::printf("%ld partials, %g %% replaced per frame, %ld voices\n", o.partials,
                o.replacePercent, o.voices);
    std::printf("%10s %10s %12s %10s %10s\n", "frames", "seconds", "frames/s", "rss KiB",
                "peak KiB");
    for (long f = 1; f <= o.frames; ++f)
    {
        lanes.next(f - 1, freqs, mags);
        host.send(object, 1, "list", mags);
        host.send(object, 0, "list", freqs);

        if (f == o.from)
        {
            fromRssKb = statusKb("VmRSS");
            fromPeakKb = statusKb("VmHWM");
        }
        if (f % o.every == 0 || f == o.frames || f == o.from)
        {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long rssKb = statusKb("VmRSS");
            std::printf("%10ld %10.1f %12.0f %10ld %10ld\n", f, seconds,
                        static_cast<double>(f) / seconds, rssKb, statusKb("VmHWM"));
            std::fflush(stdout);
            if (f > o.from && rssKb > lastRssKb)
                lastGrowthFrame = f;
            if (f >= o.from)
                lastRssKb = rssKb;
        }
    }
    const long endRssKb = statusKb("VmRSS");
    const long endPeakKb = statusKb("VmHWM");
    std::printf("lists sent: %ld (%ld not %ld atoms long)\n", lists, badLists, o.voices);
    std::printf("resident growth from frame %ld to frame %ld: %ld KiB (peak: %ld KiB)\n", o.from,
                o.frames, endRssKb - fromRssKb, endPeakKb - fromPeakKb);
    if (o.markdown)
    {
        std::printf("\nThe run\n\n| partials | replaced per frame | voices | frames | took | "
                    "frames/s | resident at frame %ld | at the end | growth | resident last "
                    "grew |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|\n",
                    o.from);
        char grew[64];
        if (lastGrowthFrame > 0)
            std::snprintf(grew, sizeof grew, "by frame %ld", lastGrowthFrame);
        else
            std::snprintf(grew, sizeof grew, "not after frame %ld", o.from);
        std::printf("| %ld | %g %% | %ld | %ld | %.1f s | %.0f | %.1f MiB | %.1f MiB | %ld KiB | "
                    "%s |\n",
                    o.partials, o.replacePercent, o.voices, o.frames, seconds,
                    static_cast<double>(o.frames) / seconds,
                    static_cast<double>(fromRssKb) / 1024.0, static_cast<double>(endRssKb) / 1024.0,
                    endRssKb - fromRssKb, grew);
    }
    host.destroy(object);
    return badLists == 0 && lists == 3 * o.frames ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    const std::string problem = parse(argc, argv, options);
    if (options.help)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!problem.empty())
    {
        std::fprintf(stderr, "tarno-soak: %s\n", problem.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    try
    {
        return run(options);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tarno-soak: %s\n", e.what());
        return 1;
    }
}
