// tarno-soak: a long steady run of the built module through the substitute
// host, reporting speed and memory as it goes.
//
// Every frame carries the same partials (64 by default), each drifting
// slowly in frequency and level, so every track lives for the whole run and
// its history fills the tracker's retained window and then stays there.
// Memory must therefore rise until that window is full and then stay flat;
// the last lines compare the resident peak at the end with the one at the
// first checkpoint past the window.
//
//   tarno-soak [--frames N] [--partials P] [--voices V] [--every K] [--module PATH]

#include "hostsim/Host.hpp"

#include <chrono>
#include <cmath>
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

// Frames after which every track's history holds its whole retained window
// (the tracker keeps 65536 entries per track).
constexpr long kRetainedWindowFrames = 65536;

struct Options
{
    long frames = 1000000;
    int partials = 64;
    int voices = 64;
    long every = 50000;
    std::string module = TARNO_SOAK_DEFAULT_MODULE;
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

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        if (arg == "--frames")
            o.frames = std::atol(value);
        else if (arg == "--partials")
            o.partials = std::atoi(value);
        else if (arg == "--voices")
            o.voices = std::atoi(value);
        else if (arg == "--every")
            o.every = std::atol(value);
        else if (arg == "--module")
            o.module = value;
        else
            return false;
    }
    return o.frames > 0 && o.partials >= 0 && o.voices >= 1 && o.every > 0;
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

    Atoms freqs(static_cast<std::size_t>(o.partials), Atom{0.0});
    Atoms mags(freqs.size(), Atom{0.0});
    const auto start = std::chrono::steady_clock::now();
    long windowPeakKb = -1;
    std::printf("%10s %10s %12s %10s %10s\n", "frames", "seconds", "frames/s", "rss KiB",
                "peak KiB");
    for (long f = 1; f <= o.frames; ++f)
    {
        const double t = static_cast<double>(f);
        for (int k = 0; k < o.partials; ++k)
        {
            // Partials 100 Hz apart, drifting by up to 2 Hz over thousands
            // of frames; levels breathing by a few dB.
            const double phase = t / 5000.0 + k;
            freqs[static_cast<std::size_t>(k)] = 100.0 * (k + 1) + 2.0 * std::sin(phase);
            mags[static_cast<std::size_t>(k)] = (0.5 + 0.1 * std::cos(phase)) / (1.0 + 0.05 * k);
        }
        host.send(object, 1, "list", mags);
        host.send(object, 0, "list", freqs);

        if (f % o.every == 0 || f == o.frames)
        {
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const long peakKb = statusKb("VmHWM");
            if (windowPeakKb < 0 && f >= 2 * kRetainedWindowFrames)
                windowPeakKb = peakKb;
            std::printf("%10ld %10.1f %12.0f %10ld %10ld\n", f, seconds,
                        static_cast<double>(f) / seconds, statusKb("VmRSS"), peakKb);
            std::fflush(stdout);
        }
    }
    const long endPeakKb = statusKb("VmHWM");
    std::printf("lists sent: %ld (%ld not %d atoms long)\n", lists, badLists, o.voices);
    if (windowPeakKb >= 0)
        std::printf("peak growth after the retained window filled: %ld KiB\n",
                    endPeakKb - windowPeakKb);
    host.destroy(object);
    return badLists == 0 && lists == 3 * o.frames ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fputs("usage: tarno-soak [--frames N] [--partials P] [--voices V] [--every K] "
                   "[--module PATH]\n",
                   stderr);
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
