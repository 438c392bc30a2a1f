// tarno-sdif: voices in (tarno-max --format json), sinusoidal tracks out.

#include "tools/resynth/FrameTimingOptions.hpp"
#include "tools/resynth/VoiceStream.hpp"
#include "tools/sdif/SdifWriter.hpp"
#include "tools/sdif/VoiceTracks.hpp"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr int kFileError = 1;
constexpr int kUsageError = 2;

const char* kFooter = R"(Input: the JSON lines tarno-max prints with --format json, as tarno-resynth
reads them. Output: an SDIF file of 1TRC frames, one per voice frame at its
time, with one row per sounding slot (attack, sustain, retrigger): index,
frequency (Hz), amplitude (linear), phase (radians). A slot's run, from an
attack or retrigger to its release, is one track with one index; every run
has an index of its own, from 1. The phase starts at 0 and follows the
frequency as tarno-resynth moves it.

Frame times: --frames names the frames file the voices were played from,
whose header holds every frame's time and the settings tarno-analyse used.
Without it, or when --rate, --hop or --start is given, frame k is at
(START + k*HOP) / RATE seconds, each of them from the header unless given.

Exit status: 0 done, 1 a file that cannot be read or written, or input that
is not a voice stream, 2 a usage error.

Example:
  tarno-max --format json song.txt | tarno-sdif --frames song.frames - song.sdif
)";

} // namespace

// Settles the times, reads the voices and builds all tracks in memory before it opens the output,
// so input that is refused leaves an existing output file as it was.
int main(int argc, char** argv)
{
    CLI::App app{"Writes the voices of a voice object as SDIF sinusoidal tracks.", "tarno-sdif"};
    std::vector<std::string> files;
    int object = 0;
    bool float64 = false;
    app.add_option("FILES", files, "VOICES.json (- for standard input) and OUT.sdif");
    // Made before app.parse: main itself does not add the --frames, --rate, --hop and --start
    // options that the footer names.
    tarno::tools::FrameTimingOptions timingOptions(app);
    app.add_option("--object", object, "object whose outlets to read (default: the first)")
        ->check(CLI::NonNegativeNumber);
    app.add_flag("--float64", float64, "write the tracks as float64 (default: float32)");
    app.footer(kFooter);
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // CLI11 throws for --help too. app.exit prints what is due and returns 0 for help; its
        // other codes all become the one usage status.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }
    // The option takes a list of names, so the count is checked here: one name or three end the
    // run before the voices are read.
    if (files.size() != 2)
    {
        std::cerr << "tarno-sdif: give VOICES.json and OUT.sdif (see --help)\n";
        return kUsageError;
    }

    try
    {
        // Comes before the voices, so an error in the frames header ends the run without waiting
        // for standard input.
        const std::vector<double> headerTimes = timingOptions.complete().timesSec;
        const tarno::tools::VoiceStream voices = tarno::tools::readVoiceJsonFile(files[0], object);

        std::vector<double> times;
        // The header's own times serve only when no timing option was given and the header holds
        // some; otherwise each time is computed from the frame's number.
        if (!timingOptions.anyGiven() && !headerTimes.empty())
        {
            // voiceTracks needs a time for every voice frame and ignores spare ones: for 90
            // frames, 100 times will do and 89 are refused.
            if (headerTimes.size() < voices.frames.size())
            {
                std::cerr << "tarno-sdif: " << timingOptions.framesPath() << " gives "
                          << headerTimes.size() << " frame times for " << voices.frames.size()
                          << " frames of voices (give --rate, --hop and --start instead)\n";
                return kFileError;
            }
            times = headerTimes;
        }
        else
        {
            // With a rate of 48000, a hop of 512 and a start of 0, frame 3 is at 1536 / 48000 =
            // 0.032 s.
            for (std::size_t k = 0; k < voices.frames.size(); ++k)
                times.push_back(timingOptions.timing().timeOf(k));
        }

        const auto frames = tarno::tools::voiceTracks(
            voices, times,
            float64 ? tarno::tools::SdifDataType::float64 : tarno::tools::SdifDataType::float32);
        std::ofstream fileOut;
        // Binary mode keeps a byte that equals a newline from being translated on some platforms.
        // A failed open sets the stream's fail state, which makes the writes do nothing and shows
        // in the test after the flush.
        if (files[1] != "-")
            fileOut.open(files[1], std::ios::binary);
        std::ostream& out = files[1] == "-" ? std::cout : fileOut;
        tarno::tools::SdifWriter writer(out);
        for (const auto& frame : frames)
            writer.write(frame);
        // Flushed before the test, since a full disk may show only when the buffered bytes go out.
        out.flush();
        if (!out)
        {
            std::cerr << "tarno-sdif: cannot write " << files[1] << '\n';
            return kFileError;
        }
    }
    catch (const tarno::tools::FramesHeaderError& e)
    {
        std::cerr << "tarno-sdif: " << e.what() << '\n';
        return kFileError;
    }
    catch (const tarno::tools::VoiceStreamError& e)
    {
        std::cerr << "tarno-sdif: " << e.what() << '\n';
        return kFileError;
    }
    return 0;
}
