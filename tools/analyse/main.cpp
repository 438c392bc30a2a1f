// tarno-analyse: a sound file in, a frames file of spectral peaks out.

#include "analysis/PeakAnalyser.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/analyse/FramesFile.hpp"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{

// The exit statuses promised in the help footer; change them together.
constexpr int kFileError = 1;
constexpr int kUsageError = 2;

// A raw string, so the \n in the printf example reaches the reader as two characters, to be typed
// as shown, while the line breaks of the text itself are kept.
const char* kFooter = R"(Frame k covers samples k*HOP to k*HOP+SIZE-1 and stands for the time of
its centre; only whole windows are analysed. Each peak is a local maximum of
the zero-padded spectrum above the threshold, its frequency and level taken
from the parabola through the three bins around it (in dB). The loudest
peaks are kept, loudest first, as linear sine amplitudes (a full-scale sine
reads 1). Multichannel files are mixed to mono.

The output is the frames file that tarno-max's `frames` command reads: one
line per frame, frequencies, then |, then magnitudes (a frame without peaks
is a bare |), after a comment header with the settings (a line
"# settings: rate=R window=N hop=H") and every frame's time in seconds.

Exit status: 0 done, 1 a file that cannot be read or written, or a sound
shorter than one window, 2 a usage error.

Example:
  tarno-analyse --peaks 32 voice.wav voice.frames
  printf 'new tarno.voiceallocator 8\nframes voice.frames\n' > run.txt
  tarno-max --format json run.txt > voices.json
)";

} // namespace

// Parses the options into the settings, reads the sound, analyses it and writes the frames.
// Failures reach the user as one line on standard error and a status: bad files give 1, bad
// settings 2.
int main(int argc, char** argv)
{
    CLI::App app{"Analyses a sound file into frames of spectral peaks for the voice objects.",
                 "tarno-analyse"};
    // The options write straight into these fields, so the defaults shown by the help are the ones
    // the struct starts with.
    tarno::analysis::AnalysisSettings settings;
    std::string input;
    std::string output;
    std::string window = "blackman-harris";
    app.add_option("IN", input, "sound file to analyse (any format libsndfile reads)")->required();
    app.add_option("OUT", output, "frames file to write (- for standard output)")->required();
    app.add_option("--window", window, "analysis window: blackman-harris or hann")
        ->check(CLI::IsMember({"blackman-harris", "hann"}))
        ->capture_default_str();
    app.add_option("--size", settings.windowSize, "window size N in samples")
        ->check(CLI::Range(std::size_t{4}, std::size_t{1} << 20))
        ->capture_default_str();
    app.add_option("--hop", settings.hop, "hop H in samples")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20))
        ->capture_default_str();
    // Shows no captured default, as the text explains how it follows from N. The check covers the
    // range alone: --size 4096 --fft-size 1000 passes here, although N is larger.
    app.add_option("--fft-size", settings.fftSize,
                   "FFT size, even and at least N (default: 4 N, rounded up to a length of factors "
                   "2, 3 and 5 only, which the FFT does fastest)")
        ->check(CLI::Range(std::size_t{4}, std::size_t{1} << 24));
    app.add_option("--threshold", settings.thresholdDb,
                   "level a peak must exceed, in dB below full scale")
        ->check(CLI::Range(-400.0, 0.0))
        ->capture_default_str();
    app.add_option("--peaks", settings.maxPeaks, "at most this many peaks per frame")
        ->check(CLI::Range(std::size_t{1}, std::size_t{100000}))
        ->capture_default_str();
    // Each frequency limit is checked by itself; nothing here compares the lowest with the
    // highest.
    app.add_option("--min-freq", settings.minFreqHz, "lowest peak frequency in Hz")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    app.add_option("--max-freq", settings.maxFreqHz, "highest peak frequency in Hz")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.footer(kFooter);
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // exit() prints the help or the error. It returns 0 for --help, and the library's various
        // error codes are folded into the one usage status.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }
    // IsMember has already refused other names, so whatever is not hann is blackman-harris.
    settings.window = window == "hann" ? tarno::analysis::WindowKind::hann
                                       : tarno::analysis::WindowKind::blackmanHarris;

    try
    {
        const tarno::tools::MonoAudio audio = tarno::tools::readMono(input);
        // Needs the file's sample rate, so it comes after the read. It also comes before the
        // length check, so a setting it rejects is reported as a usage error even if the sound is
        // too short as well.
        tarno::analysis::PeakAnalyser analyser(settings, audio.sampleRate);
        if (audio.samples.size() < settings.windowSize)
        {
            std::cerr << "tarno-analyse: " << input << " is shorter than one window ("
                      << audio.samples.size() << " samples, the window has " << settings.windowSize
                      << ")\n";
            return kFileError;
        }
        const auto frames = analyser.analyse(audio.samples);
        // The header reports the settings the analyser holds, not the ones passed to it.
        const auto& used = analyser.settings();
        std::ostringstream description;
        description << "tarno-analyse " << input << ": " << audio.sampleRate << " Hz, "
                    << tarno::analysis::windowName(used.window) << " window " << used.windowSize
                    << ", hop " << used.hop << ", FFT " << used.fftSize << ", threshold "
                    << used.thresholdDb << " dB, at most " << used.maxPeaks << " peaks from "
                    << used.minFreqHz << " to " << used.maxFreqHz << " Hz";
        if (output == "-")
        {
            tarno::tools::writeFramesFile(std::cout, description.str(), used, audio.sampleRate,
                                          frames);
            // Flushed before the stream is tested, or a failure to write the buffered tail, as on
            // a full disk, would go unnoticed.
            std::cout.flush();
            return std::cout ? 0 : kFileError;
        }
        // Opening empties an existing file, so it waits until the analysis is done; bad input
        // leaves an older output as it was.
        std::ofstream out(output);
        if (!out)
        {
            std::cerr << "tarno-analyse: cannot write " << output << '\n';
            return kFileError;
        }
        tarno::tools::writeFramesFile(out, description.str(), used, audio.sampleRate, frames);
        // Closing writes out the buffer and sets the fail state if that goes wrong, so the test
        // has to come after it.
        out.close();
        if (!out)
        {
            std::cerr << "tarno-analyse: cannot write " << output << '\n';
            return kFileError;
        }
    }
    catch (const tarno::tools::AudioFileError& e)
    {
        std::cerr << "tarno-analyse: " << e.what() << '\n';
        return kFileError;
    }
    catch (const std::invalid_argument& e)
    {
        // A setting that passed the option checks but was refused later is still the user's to
        // correct, hence the usage status. This type is a logic_error and AudioFileError a
        // runtime_error, so neither handler can hide the other.
        std::cerr << "tarno-analyse: " << e.what() << '\n';
        return kUsageError;
    }
    return 0;
}
