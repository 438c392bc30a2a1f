// The chain's sound quality, measured: test signals whose partials are
// known and instrument phrases rendered from MIDI are analysed into peaks,
// played through each configuration of QualityRows.hpp at 8 and 16 voices
// (the built module, loaded by path into the substitute host), resynthesised
// and compared with what went in. Prints Markdown tables, the keeper's goals
// last; not a timed test, and every figure is the same on every run.
//
// The peaks can come from elsewhere instead (--peaks DIR: one frames file
// per signal, NAME.frames, its timing from its header), so that the same
// figures can be measured on another analyser's peaks; --write-inputs DIR
// writes the signals for it.

#include "BenchSignals.hpp"
#include "KeeperGoals.hpp"
#include "QualityMetrics.hpp"
#include "QualityRows.hpp"
#include "TableText.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "hostsim/Host.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/resynth/FramesHeader.hpp"
#include "tools/resynth/OscillatorBank.hpp"
#include "tools/resynth/VoiceStream.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarno::bench
{
namespace
{

namespace fs = std::filesystem;
using hostsim::Atoms;

// The rate the signals are made and analysed at. Peaks read from a file bring their own rate in
// the header.
constexpr double kSampleRate = 44100.0;
// Caps the built-in analyser's peaks in a frame. Frames read with --peaks are taken as they are,
// without this cap.
constexpr std::size_t kPeaksPerFrame = 32;

// Looks at the first atom alone. A float is cut toward zero, so 2.9 gives 2, and an empty value or
// another type gives the fallback.
std::int64_t integerOf(const Atoms& value, std::int64_t fallback)
{
    if (!value.empty() && std::holds_alternative<std::int64_t>(value[0]))
        return std::get<std::int64_t>(value[0]);
    if (!value.empty() && std::holds_alternative<double>(value[0]))
        return static_cast<std::int64_t>(std::get<double>(value[0]));
    return fallback;
}

// Runs the frames through one box and collects its voices, moved earlier
// by the tracking's true delay, mintracklen - 1 frames.
// delayFrames: set to that delay.
// throws: std::runtime_error when the box declares another delay.
tools::VoiceStream runObject(hostsim::Host& host, const std::string& boxText,
                             std::size_t& delayFrames, const std::string& delayAttribute,
                             const std::vector<Atoms>& freqs, const std::vector<Atoms>& mags)
{
    const int object = host.create(boxText);
    // A mintracklen of 3 gives a delay of 2 frames. A value of 0 would give -1, which the lower
    // bound of 0 stops before the cast to an unsigned type. The fallback of 1 means no delay.
    const std::int64_t trueDelay =
        std::max<std::int64_t>(0, integerOf(host.getAttribute(object, "mintracklen"), 1) - 1);
    delayFrames = static_cast<std::size_t>(trueDelay);
    if (!delayAttribute.empty())
    {
        // The fallback of -1 can never equal a true delay, so a value that cannot be read as a
        // number fails the check as well.
        const std::int64_t declared = integerOf(host.getAttribute(object, delayAttribute), -1);
        if (declared != trueDelay)
        {
            // The host outlives this call, so the object has to be removed before the exception
            // leaves.
            host.destroy(object);
            throw std::runtime_error(boxText + ": declares a delay of " + std::to_string(declared) +
                                     " frames, its true delay is " + std::to_string(trueDelay));
        }
    }
    tools::VoiceStream voices;
    // One list for each of the outlets 0 to 2. The listener below holds references to these lists
    // and to the stream, so it must not stay set after this function returns.
    std::vector<double> lists[3];
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            if (const auto* out = std::get_if<hostsim::OutletEvent>(&event))
            {
                if (out->object != object || out->outlet > 2)
                    return;
                // Each message replaces the outlet's list. An outlet that stays silent for a frame
                // keeps the values of its last message.
                auto& values = lists[out->outlet];
                values.clear();
                for (const auto& atom : out->atoms)
                    values.push_back(std::holds_alternative<double>(atom)
                                         ? std::get<double>(atom)
                                         : static_cast<double>(std::get<std::int64_t>(atom)));
                // Outlet 0 closes the frame, which relies on the object sending from its highest
                // outlet down to 0. Were outlet 0 sent first, the frame would be put together from
                // the previous frame's other two lists.
                if (out->outlet == 0)
                    voices.addFrame(lists[2], lists[1], lists[0]);
            }
            else if (const auto* line = std::get_if<hostsim::ConsoleEvent>(&event))
            {
                // Ordinary posts are dropped. Other levels go to standard error, so that they do
                // not break up the Markdown tables on standard output.
                if (line->level != hostsim::ConsoleLevel::post)
                    std::cerr << boxText << ": " << line->text << '\n';
            }
        });
    // The two vectors must be equally long, as the length of freqs bounds both. A frame without
    // peaks is still sent, as an empty list, to keep the object's frames in step with the input's.
    for (std::size_t k = 0; k < freqs.size(); ++k)
    {
        // The magnitudes go first because inlet 0 is the one that sets off a frame by convention.
        // In the other order the frequencies would meet the magnitudes of the frame before.
        host.send(object, 1, "list", mags[k]);
        host.send(object, 0, "list", freqs[k]);
    }
    // Takes away the references to this function's locals before they go out of scope.
    host.setListener(nullptr);
    host.destroy(object);
    // The voices of frame k + delay belong to frame k.
    const std::size_t drop = std::min(delayFrames, voices.frames.size());
    // From 100 collected frames and a delay of 2, frames 2 to 99 remain and become frames 0 to 97,
    // so the last two input frames have no voices to compare with. A stream shorter than the delay
    // ends up empty, because drop is limited to its length.
    voices.frames.erase(voices.frames.begin(),
                        voices.frames.begin() + static_cast<std::ptrdiff_t>(drop));
    return voices;
}

// A frames file's peaks and where its frames stand.
// throws: std::runtime_error for a file that cannot be read or a line that
// is not a frame.
std::vector<analysis::PeakFrame> readPeaks(const fs::path& path, FrameTiming& timing,
                                           tools::ResynthSettings& resynth)
{
    // The file is opened twice, here for the header and below for the frames, so that the second
    // pass starts at the top and its line numbers are those of the file.
    std::ifstream headerIn(path);
    if (!headerIn)
        throw std::runtime_error("cannot read " + path.string());
    const tools::FramesHeader header = tools::readFramesHeader(headerIn);
    // Without a rate and a hop no frame can be placed in time. The start may be missing, as there
    // is a fallback for it.
    if (!header.sampleRate || !header.hop)
        throw std::runtime_error(path.string() + ": its header gives no rate or hop");
    // The rate has to be set before the start is worked out, since the first time in seconds is
    // multiplied by it: 0.05 s at 44100 Hz is sample 2205. The window size and the top frequency
    // stay as the caller set them.
    timing.sampleRate = *header.sampleRate;
    timing.hop = *header.hop;
    // Frame 0 stands where the header's first time says, else at the
    // window's centre.
    timing.firstFrameSample =
        !header.timesSec.empty()
            ? static_cast<std::size_t>(std::llround(header.timesSec[0] * timing.sampleRate))
            : header.startSample().value_or(timing.firstFrameSample);
    // The resynthesis must use the same clock as the measurement, or its sound would be shifted
    // against the input it is compared with.
    resynth.sampleRate = timing.sampleRate;
    resynth.hop = timing.hop;
    resynth.startSample = timing.firstFrameSample;

    std::vector<analysis::PeakFrame> frames;
    std::ifstream in(path);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // Blank lines and lines starting with # do not count as frames. A frame without peaks is
        // written as a lone |, which passes this test and is kept.
        const std::size_t at = line.find_first_not_of(" \t\r");
        if (at == std::string::npos || line[at] == '#')
            continue;
        const std::size_t bar = line.find('|');
        if (bar == std::string::npos)
            throw std::runtime_error(path.string() + ":" + std::to_string(number) +
                                     ": a frame has no |");
        std::istringstream freqs(line.substr(0, bar));
        std::istringstream mags(line.substr(bar + 1));
        analysis::PeakFrame frame;
        double freqHz = 0.0;
        double mag = 0.0;
        // Values are paired by position: "440 880 | 0.5 0.25" gives 440 Hz at 0.5 and 880 Hz at
        // 0.25. Pairing ends with the shorter side or at the first word that is not a number.
        while (freqs >> freqHz && mags >> mag)
            frame.peaks.push_back({freqHz, mag});
        // Added even when empty, because a frame's place in the vector is its place in time.
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The map sorts its keys as text, which puts "keeper | 16" before "keeper | 8", so the run order
// is held apart. Table, keys and delay must cover the same keys, as printTotals looks them up with
// at().
struct ResultOrder
{
    ResultTable table;
    std::vector<std::string> keys;            // in the order the rows first ran
    std::map<std::string, std::size_t> delay; // the true delay, compensated
};

// A key without a table entry or delay, or a signal without traits, would make at() throw, and
// main calls this outside its try block. The loop in main keeps to this by filling the traits
// first and the three parts of the results together.
void printTotals(const ResultOrder& results, const std::map<std::string, SignalTraits>& traits)
{
    std::cout << "\nOver all signals (SNR, voiced and onset: means; counts: sums; low dB: the "
                 "mean over the signals with 1 % of their energy below 160 Hz):\n\n"
                 "| configuration | voices | SNR dB | instrument SNR dB | voiced % | low dB | "
                 "taken | flips | short | jumps | onset | missed |\n"
                 "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const std::string& key : results.keys)
    {
        const RowResults& row = results.table.at(key);
        // Serves as the accumulator, which relies on its members starting at zero. The low band is
        // summed apart, because it is averaged over fewer signals.
        QualityFigures sum;
        double instrumentSnr = 0.0;
        int instruments = 0;
        double low = 0.0;
        int lows = 0;
        for (const auto& [name, fig] : row.bySignal)
        {
            const SignalTraits& t = traits.at(name);
            sum.snrDb += fig.snrDb;
            sum.voicedFraction += fig.voicedFraction;
            sum.takenLive += fig.takenLive;
            sum.flips += fig.flips;
            sum.shortRuns += fig.shortRuns;
            sum.jumps += fig.jumps;
            sum.onsetDelayFrames += fig.onsetDelayFrames;
            sum.onsetsMissed += fig.onsetsMissed;
            if (t.instrument)
            {
                instrumentSnr += fig.snrDb;
                ++instruments;
            }
            // The same limit as kLowBandShare in KeeperGoals.cpp, to be changed together with it.
            if (t.lowShare >= 0.01)
            {
                low += fig.lowBandDb;
                ++lows;
            }
        }
        // Divides by the signals this row ran, which after an error can be fewer than another
        // row's. The 1.0 avoids a division by zero for an empty row.
        const double n = row.bySignal.empty() ? 1.0 : static_cast<double>(row.bySignal.size());
        // The key already holds a | between label and voice count, so it fills the first two
        // columns by itself.
        std::cout << "| " << key << " | " << fixed(sum.snrDb / n, 2) << " | "
                  << (instruments > 0 ? fixed(instrumentSnr / instruments, 2) : "-") << " | "
                  << fixed(100.0 * sum.voicedFraction / n, 1) << " | "
                  << (lows > 0 ? fixed(low / lows, 2) : "-") << " | " << sum.takenLive << " | "
                  << sum.flips << " | " << sum.shortRuns << " | " << sum.jumps << " | "
                  << fixed(sum.onsetDelayFrames / n, 2) << " | " << sum.onsetsMissed << " |\n";
    }
    bool anyAligned = false;
    for (const std::string& key : results.keys)
        if (results.delay.at(key) > 0)
        {
            if (!anyAligned)
                std::cout << "\nVoices moved earlier by their true delay, mintracklen - 1 frames "
                             "(every other row: none):\n\n";
            anyAligned = true;
            std::cout << "- " << key << ": " << results.delay.at(key) << " frames\n";
        }
}

} // namespace
} // namespace tarno::bench

// Signals are made once, then each is turned into peaks and played through every configuration at
// every voice count, and the summaries follow from the collected figures. The exit status is 2 for
// a bad command line, 1 for a failed run and 0 otherwise. Missing instrument phrases give 1 with
// --write-inputs but only a note in a normal run.
int main(int argc, char** argv)
{
    using namespace tarno;
    using namespace tarno::bench;

    CLI::App app{"Measures the sound quality of the analyse, voice, resynthesise chain.",
                 "tarno_quality_bench"};
    // Holds the words of all --row options one after another, four to a configuration.
    std::vector<std::string> extra;
    std::vector<int> voiceCounts{8, 16};
    std::string keepDir;
    std::string peaksDir;
    std::string inputsDir;
    std::vector<std::string> only;
    SignalSet set = SignalSet::Quality;
    const std::map<std::string, SignalSet> sets{{"core", SignalSet::Core},
                                                {"quality", SignalSet::Quality},
                                                {"held-out", SignalSet::HeldOut}};
    app.add_option("--row", extra,
                   "another configuration: LABEL MODULE CLASS \"ATTRIBUTES\" (repeatable)")
        ->expected(4)
        ->take_all();
    app.add_option("--voices", voiceCounts, "voice counts to run")->capture_default_str();
    app.add_option("--signal", only, "run only these signals (by name)");
    app.add_option("--set", set,
                   "the signals: quality (the goals' own), core (the nine the chain's benchmarks "
                   "share) or held-out (kept out of every choice)")
        ->transform(CLI::CheckedTransformer(sets, CLI::ignore_case))
        ->default_str("quality");
    app.add_option("--keep", keepDir, "write every input and resynthesis as WAV here");
    app.add_option("--peaks", peaksDir,
                   "take each signal's peaks from the frames file NAME.frames here instead of "
                   "analysing it");
    app.add_option("--write-inputs", inputsDir, "write each signal as NAME.wav here, and stop");
    app.footer(R"(Columns: SNR is the resynthesis spectral SNR in dB; voiced the share of the
input peak energy a voice sounds; low the resynthesis's energy below 160 Hz
against the input's, in dB; taken the voices taken from tracks the input
continues; flips A->B->A slot changes in consecutive frames; short the runs
under 3 frames; jumps the steps over a semitone within a run; onset the mean
delay in frames on known onsets (missed: never started).)");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // CLI11 reports a request for help as a parse error with exit code 0, so that passes as
        // success. Every other parse error becomes 2.
        return app.exit(e) == 0 ? 0 : 2;
    }

    // Eight words make two configurations, while six are refused here before they could be split
    // wrongly.
    if (extra.size() % 4 != 0)
    {
        std::cerr << "tarno_quality_bench: --row takes LABEL MODULE CLASS ATTRIBUTES\n";
        return 2;
    }
    std::vector<ConfigRow> rows = defaultRows();
    // Added after the built-in rows. Results are filed by label and voice count, so a label used
    // twice would overwrite the earlier figures and needs to be unique.
    for (std::size_t i = 0; i + 3 < extra.size(); i += 4)
        rows.push_back({extra[i], extra[i + 1], extra[i + 2], extra[i + 3]});
    if (rows.empty())
    {
        std::cerr << "tarno_quality_bench: no configuration to run\n";
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    // mkdtemp writes the folder's name over the X characters, so this must be a writable array,
    // and the returned pointer refers into it.
    char pattern[] = "/tmp/tarno-quality-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        std::cerr << "tarno_quality_bench: cannot make a work folder\n";
        return 1;
    }
    const fs::path workDir = made;

    bool phrasesSkipped = false;
    std::vector<BenchSignal> signals =
        benchSignals(workDir, kSampleRate, only, phrasesSkipped, set);
    // This path returns before the common clean-up further down, so it removes the work folder
    // itself. Its status of 1 for skipped phrases tells a calling script that the set is
    // incomplete.
    if (!inputsDir.empty())
    {
        fs::create_directories(inputsDir, ec);
        for (const BenchSignal& signal : signals)
            tools::writeWav((fs::path(inputsDir) / (signal.name + ".wav")).string(), signal.samples,
                            kSampleRate);
        fs::remove_all(workDir, ec);
        std::cerr << "tarno_quality_bench: " << signals.size() << " signals written to "
                  << inputsDir << '\n';
        return phrasesSkipped ? 1 : 0;
    }

    analysis::AnalysisSettings analysis;
    analysis.maxPeaks = kPeaksPerFrame;

    // Set to 1 by an error in the loop, after which the tables are still printed from what was
    // measured up to then.
    int status = 0;
    ResultOrder results;
    std::map<std::string, SignalTraits> traits;
    // The header goes out before the first measurement and each row as soon as it is measured, so
    // a run that stops early still shows its finished rows.
    std::cout << "Every row's voices are moved earlier by its true delay, mintracklen - 1 "
                 "frames, for every object alike.\n\n"
                 "| signal | configuration | voices | SNR dB | voiced % | low dB | taken | flips | "
                 "short | jumps | onset | missed |\n"
                 "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    try
    {
        hostsim::Host host;
        host.setRecording(false);
        // All modules are loaded before the first box is made, since runObject creates objects by
        // their class name and knows nothing of modules.
        for (const ConfigRow& row : rows)
            host.loadModule(row.module);
        for (const BenchSignal& signal : signals)
        {
            // Frame k stands at the centre of its window, at windowSize / 2 + k * hop samples.
            // Made anew for each signal, because readPeaks may overwrite it with another file's
            // timing.
            FrameTiming timing{kSampleRate, analysis.windowSize, analysis.hop, analysis.maxFreqHz,
                               analysis.windowSize / 2};
            // Must agree with timing, which is why readPeaks changes both together.
            tools::ResynthSettings resynth;
            resynth.sampleRate = kSampleRate;
            resynth.hop = analysis.hop;
            resynth.startSample = analysis.windowSize / 2;
            std::vector<analysis::PeakFrame> peaks;
            if (!peaksDir.empty())
                peaks = readPeaks(fs::path(peaksDir) / (signal.name + ".frames"), timing, resynth);
            else
                peaks = analysis::PeakAnalyser(analysis, kSampleRate).analyse(signal.samples);
            // One list per frame from the start, so that frames without peaks remain as empty
            // lists and the frame numbers still match.
            std::vector<Atoms> freqs(peaks.size());
            std::vector<Atoms> mags(peaks.size());
            for (std::size_t k = 0; k < peaks.size(); ++k)
                for (const auto& p : peaks[k].peaks)
                {
                    freqs[k].emplace_back(p.freqHz);
                    mags[k].emplace_back(p.magLinear);
                }
            if (!keepDir.empty())
            {
                fs::create_directories(keepDir, ec);
                tools::writeWav((fs::path(keepDir) / (signal.name + ".wav")).string(),
                                signal.samples, kSampleRate);
            }
            // Filled before any row runs, except for lowShare, which comes with the spectral
            // figures. The reference stays valid while other signals are added, as a std::map does
            // not move its elements.
            SignalTraits& t = traits[signal.name];
            t.instrument = signal.instrument;
            t.mostPartials = signal.mostPartials;
            t.crossing = signal.crossing;
            // Voice counts on the outside put the configurations to be compared next to each other
            // in the table, and the same order ends up in results.keys.
            for (int voices : voiceCounts)
                for (const ConfigRow& row : rows)
                {
                    // The voice count is the box's first argument, between the class name and the
                    // attributes, as in "CLASS 8 ATTRIBUTES".
                    const std::string box =
                        row.className + " " + std::to_string(voices) + " " + row.attributes;
                    std::size_t delayFrames = 0;
                    // Each run gets a new object, so no tracks or voices carry over from the
                    // signal before.
                    const tools::VoiceStream stream =
                        runObject(host, box, delayFrames, row.delayAttribute, freqs, mags);
                    const std::vector<float> out = tools::resynthesise(stream, resynth);
                    // The tracking figures come from comparing the peaks with the voices, and the
                    // three spectral ones from comparing the input's samples with the resynthesis.
                    // They are merged into one record here.
                    QualityFigures fig = voiceFigures(peaks, stream, signal.onsets, timing);
                    const QualityFigures spectral = spectralFigures(signal.samples, out, timing);
                    fig.snrDb = spectral.snrDb;
                    fig.lowShare = spectral.lowShare;
                    fig.lowBandDb = spectral.lowBandDb;
                    // A trait of the input that is measured along with each resynthesis, so every
                    // row writes it again and the last value stays.
                    t.lowShare = spectral.lowShare;
                    if (!keepDir.empty())
                        tools::writeWav((fs::path(keepDir) / (signal.name + "." + row.label + "." +
                                                              std::to_string(voices) + ".wav"))
                                            .string(),
                                        out, kSampleRate);
                    std::cout << "| " << signal.name << " | " << row.label << " | " << voices
                              << " | " << fixed(fig.snrDb, 2) << " | "
                              << fixed(100.0 * fig.voicedFraction, 1) << " | "
                              << fixed(fig.lowBandDb, 2) << " | " << fig.takenLive << " | "
                              << fig.flips << " | " << fig.shortRuns << " | " << fig.jumps << " | "
                              << fixed(fig.onsetDelayFrames, 2) << " | " << fig.onsetsMissed
                              << " |\n";
                    // The same form that find in KeeperGoals.cpp looks for. A change on one side
                    // would make the goal tables vanish without an error.
                    const std::string key = row.label + " | " + std::to_string(voices);
                    // This test must come before the assignment below, because operator[] creates
                    // the entry and the key would then never be listed.
                    if (results.table.find(key) == results.table.end())
                        results.keys.push_back(key);
                    results.table[key].bySignal[signal.name] = fig;
                    results.delay[key] = delayFrames;
                }
        }
    }
    catch (const std::exception& e)
    {
        // An error ends the remaining signals and rows, but not the program.
        std::cerr << "tarno_quality_bench: " << e.what() << '\n';
        status = 1;
    }
    // Reached with or without an error in the loop. The overload with an error code does not
    // throw, so a folder that cannot be removed does not cost the tables.
    fs::remove_all(workDir, ec);

    printTotals(results, traits);
    printKeeperGoalSignals(std::cout, results.table, traits, voiceCounts);
    printKeeperGoals(std::cout, results.table, traits, voiceCounts);
    // The goals table needs an instrument phrase, so this note also explains why it may be absent.
    if (phrasesSkipped)
        std::cout << "\nInstrument phrases skipped: fluidsynth or its General MIDI sound font "
                     "is missing (scripts/bootstrap installs both).\n";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The time differs from run to run, so it goes to standard error and leaves the tables on
    // standard output comparable between runs.
    std::cerr << "tarno_quality_bench: " << signals.size() << " signals, " << rows.size()
              << " configurations in " << fixed(seconds, 1) << " s\n";
    return status;
}
