// Resynthesis against analysis, timed side by side in one run on the same
// sounds: the quality benchmark's signals (its known signals and instrument
// phrases), each analysed into 32 peaks a frame and played through
// tarno.voiceallocator (the built module in the substitute host, 16 voices
// loudest first by default). Each side is then timed as its tool does it:
//   analysis     read the WAV, find the peaks, write the frames file
//                (tarno-analyse);
//   resynthesis  read the voices' JSON lines, run the oscillator bank,
//                write the WAV (tarno-resynth);
// and the two middle stages, peaks and bank, on their own, with the
// sine-per-sample reference bank beside the fast one. Times are in ms per
// second of audio, the fastest of --repeat runs that alternate the sides,
// so that all see the same load on a shared machine (load only slows a
// run, and file writes suffer most from it); the ratio is the
// resynthesis's time over the analysis's. A second table holds the two
// banks to each other: the quality benchmark's spectral SNR of each against
// the input, their difference, and the largest difference of a sample.
// Not a test: a measurement.

#include "BenchSignals.hpp"
#include "QualityMetrics.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "hostsim/Host.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/analyse/FramesFile.hpp"
#include "tools/resynth/OscillatorBank.hpp"
#include "tools/resynth/ReferenceOscillatorBank.hpp"
#include "tools/resynth/VoiceStream.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace tarno::bench
{
namespace
{

namespace fs = std::filesystem;
using hostsim::Atoms;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = 44100.0;
constexpr std::size_t kPeaksPerFrame = 32;

double atomValue(const hostsim::Atom& atom)
{
    if (const auto* d = std::get_if<double>(&atom))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&atom))
        return static_cast<double>(*i);
    return 0.0;
}

// Plays the frames through one box and writes its outlets as tarno-max's
// --format json does: one line per outlet event.
void writeVoiceJson(hostsim::Host& host, const std::string& boxText,
                    const std::vector<analysis::PeakFrame>& frames, const fs::path& path)
{
    std::ofstream out(path);
    const int object = host.create(boxText);
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            if (const auto* o = std::get_if<hostsim::OutletEvent>(&event))
            {
                nlohmann::json atoms = nlohmann::json::array();
                for (const auto& atom : o->atoms)
                    atoms.push_back(atomValue(atom));
                out << nlohmann::json{{"event", "outlet"},
                                      {"object", o->object},
                                      {"outlet", o->outlet},
                                      {"selector", o->selector},
                                      {"atoms", atoms}}
                           .dump()
                    << '\n';
            }
            else if (const auto* line = std::get_if<hostsim::ConsoleEvent>(&event))
            {
                if (line->level != hostsim::ConsoleLevel::post)
                    std::cerr << boxText << ": " << line->text << '\n';
            }
        });
    for (const analysis::PeakFrame& frame : frames)
    {
        Atoms freqs, mags;
        for (const auto& p : frame.peaks)
        {
            freqs.emplace_back(p.freqHz);
            mags.emplace_back(p.magLinear);
        }
        host.send(object, 1, "list", mags);
        host.send(object, 0, "list", freqs);
    }
    host.setListener(nullptr);
    host.destroy(object);
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// One side's times, in seconds, for each run.
struct SideTimes
{
    std::vector<double> whole;
    std::vector<double> core; // the peaks or the bank alone
};

// tarno-analyse's work on one file.
void timeAnalysis(const fs::path& wav, const fs::path& framesPath, SideTimes& times)
{
    const auto start = Clock::now();
    const tools::MonoAudio audio = tools::readMono(wav.string());
    analysis::AnalysisSettings settings;
    settings.maxPeaks = kPeaksPerFrame;
    analysis::PeakAnalyser analyser(settings, audio.sampleRate);
    const auto coreStart = Clock::now();
    const auto frames = analyser.analyse(audio.samples);
    times.core.push_back(secondsSince(coreStart));
    std::ofstream out(framesPath);
    tools::writeFramesFile(out, "benchmark", settings, audio.sampleRate, frames);
    out.close();
    times.whole.push_back(secondsSince(start));
}

// tarno-resynth's work on one file.
void timeResynthesis(const fs::path& json, const fs::path& wav, SideTimes& times)
{
    const auto start = Clock::now();
    std::ifstream in(json);
    const tools::VoiceStream voices = tools::readVoiceJson(in);
    tools::ResynthSettings settings;
    settings.sampleRate = kSampleRate;
    const auto coreStart = Clock::now();
    const std::vector<float> out = tools::resynthesise(voices, settings);
    times.core.push_back(secondsSince(coreStart));
    tools::writeWav(wav.string(), out, kSampleRate);
    times.whole.push_back(secondsSince(start));
}

// The reference bank on the same voices.
double timeReference(const tools::VoiceStream& voices)
{
    tools::ResynthSettings settings;
    settings.sampleRate = kSampleRate;
    const auto start = Clock::now();
    const std::vector<float> out = tools::resynthesiseReference(voices, settings);
    const double seconds = secondsSince(start);
    // Keeps the call from being dropped as unused.
    if (out.size() == 1)
        std::cerr << out[0];
    return seconds;
}

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// One row of the second table: both banks' SNR and how far they differ.
std::string agreementRow(const BenchSignal& signal, const tools::VoiceStream& voices)
{
    tools::ResynthSettings settings;
    settings.sampleRate = kSampleRate;
    const std::vector<float> fast = tools::resynthesise(voices, settings);
    const std::vector<float> reference = tools::resynthesiseReference(voices, settings);
    const FrameTiming timing{kSampleRate, 2048, 512, 10000.0};
    const double snr = spectralSnrDb(signal.samples, fast, timing);
    const double referenceSnr = spectralSnrDb(signal.samples, reference, timing);
    double largest = 0.0;
    for (std::size_t n = 0; n < fast.size() && n < reference.size(); ++n)
        largest = std::max(largest, std::abs(static_cast<double>(fast[n]) - reference[n]));
    char row[200];
    std::snprintf(row, sizeof row, "| %s | %.6f | %.6f | %.1e | %.1e |\n", signal.name.c_str(), snr,
                  referenceSnr, snr - referenceSnr, largest);
    return row;
}

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    using namespace tarno;
    using namespace tarno::bench;

    CLI::App app{"Times resynthesis against analysis on the same sounds.", "tarno_resynth_bench"};
    int voiceCount = 16;
    std::string attributes = "@prioritisedvoices 1";
    int repeat = 7;
    std::vector<std::string> only;
    app.add_option("--voices", voiceCount, "voice count of the box")
        ->check(CLI::Range(1, 256))
        ->capture_default_str();
    app.add_option("--attrs", attributes, "attribute arguments of the box")->capture_default_str();
    app.add_option("--repeat", repeat, "runs of each side per signal (the fastest is shown)")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_option("--signal", only, "time only these signals (by name)");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        return app.exit(e) == 0 ? 0 : 2;
    }

    char pattern[] = "/tmp/tarno-resynth-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        std::cerr << "tarno_resynth_bench: cannot make a work folder\n";
        return 1;
    }
    const fs::path workDir = made;
    int status = 0;
    try
    {
        bool phrasesSkipped = false;
        const std::vector<BenchSignal> signals =
            benchSignals(workDir, kSampleRate, only, phrasesSkipped);
        hostsim::Host host;
        host.setRecording(false);
        host.loadModule(TARNO_VOICEALLOCATOR_MODULE);
        const std::string box =
            "tarno.voiceallocator " + std::to_string(voiceCount) + " " + attributes;

        std::cout << "Box: " << box << "; " << kPeaksPerFrame << " peaks a frame; fastest of "
                  << repeat << " runs; ms per second of audio.\n\n"
                  << "| signal | audio s | analysis | peaks | resynthesis | bank | reference "
                     "bank | ratio | bank / peaks |\n"
                  << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
        double totalSec = 0.0;
        double sums[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
        std::string agreement;
        for (const BenchSignal& signal : signals)
        {
            const fs::path wav = workDir / (signal.name + ".in.wav");
            const fs::path framesPath = workDir / (signal.name + ".frames");
            const fs::path json = workDir / (signal.name + ".json");
            const fs::path outWav = workDir / (signal.name + ".out.wav");
            tools::writeWav(wav.string(), signal.samples, kSampleRate);
            {
                analysis::AnalysisSettings settings;
                settings.maxPeaks = kPeaksPerFrame;
                analysis::PeakAnalyser analyser(settings, kSampleRate);
                writeVoiceJson(host, box, analyser.analyse(tools::readMono(wav.string()).samples),
                               json);
            }
            std::ifstream voicesIn(json);
            const tools::VoiceStream voices = tools::readVoiceJson(voicesIn);
            SideTimes analysis, resynthesis;
            std::vector<double> reference;
            for (int r = 0; r < repeat; ++r)
            {
                timeAnalysis(wav, framesPath, analysis);
                timeResynthesis(json, outWav, resynthesis);
                reference.push_back(timeReference(voices));
            }
            const double sec = static_cast<double>(signal.samples.size()) / kSampleRate;
            const double t[5] = {fastest(analysis.whole), fastest(analysis.core),
                                 fastest(resynthesis.whole), fastest(resynthesis.core),
                                 fastest(reference)};
            std::cout << "| " << signal.name << " | " << fixed(sec, 2);
            for (int i = 0; i < 5; ++i)
            {
                std::cout << " | " << fixed(1000.0 * t[i] / sec, 3);
                sums[i] += t[i];
            }
            std::cout << " | " << fixed(t[2] / t[0], 3) << " | " << fixed(t[3] / t[1], 3) << " |\n";
            totalSec += sec;
            agreement += agreementRow(signal, voices);
        }
        if (totalSec > 0.0)
        {
            std::cout << "| all | " << fixed(totalSec, 2);
            for (const double s : sums)
                std::cout << " | " << fixed(1000.0 * s / totalSec, 3);
            std::cout << " | " << fixed(sums[2] / sums[0], 3) << " | "
                      << fixed(sums[3] / sums[1], 3) << " |\n";
        }
        std::cout << "\nThe fast bank against the reference (spectral SNR against the input, "
                     "dB):\n\n"
                     "| signal | SNR | reference SNR | difference | largest sample difference |\n"
                     "|---|---:|---:|---:|---:|\n"
                  << agreement;
        if (phrasesSkipped)
            std::cout << "\nInstrument phrases skipped: fluidsynth or its General MIDI sound "
                         "font is missing (scripts/bootstrap installs both).\n";
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarno_resynth_bench: " << e.what() << '\n';
        status = 1;
    }
    std::error_code ec;
    fs::remove_all(workDir, ec);
    return status;
}
