// tarno-resynth: voices in (tarno-max --format json), sound out.

#include "tools/analyse/AudioFile.hpp"
#include "tools/resynth/FrameTimingOptions.hpp"
#include "tools/resynth/KnownSignals.hpp"
#include "tools/resynth/OscillatorBank.hpp"
#include "tools/resynth/VoiceStream.hpp"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

namespace
{

constexpr int kFileError = 1;
constexpr int kUsageError = 2;

const char* kFooter = R"(Input: the JSON lines tarno-max prints with --format json; every frame is
the object's three outlet lists (states, magnitudes, frequencies). Other
lines are skipped.

Each voice slot is one phase-continuous sine. Frame k sounds at sample
START + k*HOP (with tarno-analyse's defaults, the centre of frame k's
window: START = SIZE/2). Across the hop before it, a sustained voice moves
linearly in frequency and amplitude; an attack ramps up from 0 and a release
down to 0 over the last FADE samples; a retrigger crossfades the old partial
out and the new one in over the same samples. The WAV is 24-bit, clipped at
full scale.

The voices carry no sample rate or hop. --frames names the frames file they
were played from, whose header holds RATE, HOP and START as tarno-analyse
wrote them. --rate, --hop and --start override the header, or stand in for
it where there is none (a frames file made by hand, voices from elsewhere);
without either, the defaults below hold.

--signal NAME writes one of the project's own test signals instead (then
only OUT is given): )";

// Runs inside main()'s try block, so what rendering or writing throws goes to the handlers there.
// The failure handled here is an unknown name, which counts as a usage error.
int writeSignal(const std::string& name, const std::string& out)
{
    const tarno::tools::KnownSignal* signal = tarno::tools::findKnownSignal(name);
    if (signal == nullptr)
    {
        std::cerr << "tarno-resynth: no signal named " << name << " (try --list-signals)\n";
        return kUsageError;
    }
    tarno::tools::writeWav(out, tarno::tools::renderKnownSignal(*signal), signal->sampleRate);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string footer = kFooter;
    // Built at run time from the signal table, so a signal added there shows up in the help. The
    // padding lines up the descriptions for names of up to 9 characters: a name of 6 gets 4
    // spaces, and a longer one still gets 1.
    for (const auto& s : tarno::tools::knownSignals())
        footer += "\n  " + s.name + std::string(10 - std::min<std::size_t>(9, s.name.size()), ' ') +
                  s.description;
    footer += R"(

Exit status: 0 done, 1 a file that cannot be read or written, or input that
is not a voice stream, 2 a usage error.

Examples:
  tarno-max --format json song.txt | tarno-resynth --frames song.frames - song.resynth.wav
  tarno-resynth --rate 48000 --hop 256 --start 512 voices.json voices.wav
)";

    CLI::App app{"Resynthesises the voices of a voice object as a sound file.", "tarno-resynth"};
    tarno::tools::ResynthSettings settings;
    std::vector<std::string> files;
    std::string signal;
    int object = 0;
    app.add_option("FILES", files, "VOICES.json (- for standard input) and OUT.wav");
    tarno::tools::FrameTimingOptions timingOptions(app);
    // The options write straight into these variables during parse(), and capture_default_str()
    // takes the value held at this point as the default to show. The range, 1 to 1048576, is fixed
    // because the hop is not settled until after parsing.
    app.add_option("--fade", settings.fadeSamples,
                   "length of attacks, releases and crossfades in samples (at most the hop)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20))
        ->capture_default_str();
    app.add_option("--gain", settings.gain, "factor applied to the output")
        ->check(CLI::Range(0.0, 1000.0))
        ->capture_default_str();
    // Numbers below 0 are refused; 0, the initial value, tells the reader to take the first
    // object.
    app.add_option("--object", object, "object whose outlets to read (default: the first)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--signal", signal, "write this test signal to OUT instead");
    bool list = false;
    app.add_flag("--list-signals", list, "list the test signals and exit");
    app.footer(footer);
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // CLI11 reports --help through the same exception; exit() prints the text and returns 0
        // for it. The library's other codes are folded into 2, the one status promised for a usage
        // error.
        return app.exit(e) == 0 ? 0 : kUsageError;
    }

    try
    {
        if (list)
        {
            for (const auto& s : tarno::tools::knownSignals())
                std::cout << s.name << '\t' << s.description << '\n';
            return 0;
        }
        // Handled before the two-file check and the timing, as a test signal needs neither voices
        // nor a frames header: it brings its own sample rate.
        if (!signal.empty())
        {
            if (files.size() != 1)
            {
                std::cerr << "tarno-resynth: --signal takes one file, OUT.wav\n";
                return kUsageError;
            }
            return writeSignal(signal, files[0]);
        }
        if (files.size() != 2)
        {
            std::cerr << "tarno-resynth: give VOICES.json and OUT.wav (see --help)\n";
            return kUsageError;
        }
        // Left until after parsing and after the modes that need no timing. The settings take
        // rate, hop and start from the result, so they must be filled in before resynthesise()
        // runs.
        timingOptions.complete();
        const tarno::tools::FrameTiming& timing = timingOptions.timing();
        settings.sampleRate = timing.sampleRate;
        settings.hop = timing.hop;
        settings.startSample = timing.startSample;
        const tarno::tools::VoiceStream voices = tarno::tools::readVoiceJsonFile(files[0], object);
        // The voices are read and rendered before writeWav() is entered, so input that is refused
        // ends in a handler with the output file untouched.
        tarno::tools::writeWav(files[1], tarno::tools::resynthesise(voices, settings),
                               settings.sampleRate);
    }
    catch (const tarno::tools::FramesHeaderError& e)
    {
        std::cerr << "tarno-resynth: " << e.what() << '\n';
        return kFileError;
    }
    catch (const tarno::tools::VoiceStreamError& e)
    {
        std::cerr << "tarno-resynth: " << e.what() << '\n';
        return kFileError;
    }
    catch (const tarno::tools::AudioFileError& e)
    {
        std::cerr << "tarno-resynth: " << e.what() << '\n';
        return kFileError;
    }
    return 0;
}
