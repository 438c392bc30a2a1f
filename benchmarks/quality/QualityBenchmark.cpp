// The chain's sound quality, measured: test signals whose partials are
// known and instrument phrases rendered from MIDI are analysed into peaks,
// played through each configuration of QualityRows.hpp at 8 and 16 voices
// (the built module, loaded by path into the substitute host), resynthesised
// and compared with what went in. Prints one Markdown table; not a timed
// test, and every figure is the same on every run.

#include "BenchSignals.hpp"
#include "QualityMetrics.hpp"
#include "QualityRows.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "hostsim/Host.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/resynth/OscillatorBank.hpp"
#include "tools/resynth/VoiceStream.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarno::bench
{
namespace
{

namespace fs = std::filesystem;
using hostsim::Atoms;

constexpr double kSampleRate = 44100.0;
constexpr std::size_t kPeaksPerFrame = 32;

struct RowTotals
{
    double snrSum = 0.0;
    double voicedSum = 0.0;
    int signals = 0;
    QualityFigures sums;
    double instrumentSnrSum = 0.0;
    int instruments = 0;
    std::size_t delayFrames = 0; // the true delay, compensated
    std::map<std::string, double> snrBySignal;
};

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
    const std::int64_t trueDelay =
        std::max<std::int64_t>(0, integerOf(host.getAttribute(object, "mintracklen"), 1) - 1);
    delayFrames = static_cast<std::size_t>(trueDelay);
    if (!delayAttribute.empty())
    {
        const std::int64_t declared = integerOf(host.getAttribute(object, delayAttribute), -1);
        if (declared != trueDelay)
        {
            host.destroy(object);
            throw std::runtime_error(boxText + ": declares a delay of " + std::to_string(declared) +
                                     " frames, its true delay is " + std::to_string(trueDelay));
        }
    }
    tools::VoiceStream voices;
    std::vector<double> lists[3];
    host.setListener(
        [&](const hostsim::HostEvent& event)
        {
            if (const auto* out = std::get_if<hostsim::OutletEvent>(&event))
            {
                if (out->object != object || out->outlet > 2)
                    return;
                auto& values = lists[out->outlet];
                values.clear();
                for (const auto& atom : out->atoms)
                    values.push_back(std::holds_alternative<double>(atom)
                                         ? std::get<double>(atom)
                                         : static_cast<double>(std::get<std::int64_t>(atom)));
                if (out->outlet == 0)
                    voices.addFrame(lists[2], lists[1], lists[0]);
            }
            else if (const auto* line = std::get_if<hostsim::ConsoleEvent>(&event))
            {
                if (line->level != hostsim::ConsoleLevel::post)
                    std::cerr << boxText << ": " << line->text << '\n';
            }
        });
    for (std::size_t k = 0; k < freqs.size(); ++k)
    {
        host.send(object, 1, "list", mags[k]);
        host.send(object, 0, "list", freqs[k]);
    }
    host.setListener(nullptr);
    host.destroy(object);
    // The voices of frame k + delay belong to frame k.
    const std::size_t drop = std::min(delayFrames, voices.frames.size());
    voices.frames.erase(voices.frames.begin(),
                        voices.frames.begin() + static_cast<std::ptrdiff_t>(drop));
    return voices;
}

std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The keeper's goals against the allocator, at each voice count, when the
// default rows ran: its default order beside the allocator's loudest first.
void printGoals(std::map<std::string, RowTotals>& totals, const std::vector<int>& voiceCounts)
{
    const auto find = [&](const std::string& label, int voices) -> const RowTotals*
    {
        const auto it = totals.find(label + " | " + std::to_string(voices));
        return it == totals.end() || it->second.signals == 0 ? nullptr : &it->second;
    };
    const auto yes = [](bool met) { return met ? "yes" : "no"; };
    bool header = false;
    for (const int voices : voiceCounts)
    {
        const RowTotals* keeper = find("keeper perceived", voices);
        const RowTotals* keeper3 = find("keeper perceived mtl3", voices);
        const RowTotals* loudest = find("allocator loudest", voices);
        const RowTotals* loudest3 = find("allocator loudest mtl3", voices);
        const RowTotals* lowest3 = find("allocator lowest mtl3", voices);
        if (!keeper || !keeper3 || !loudest || !loudest3 || !lowest3 || keeper->instruments == 0 ||
            loudest->instruments == 0)
            continue;
        if (!header)
            std::cout << "\nGoals: keeper perceived (its default) against the allocator, "
                         "loudest first unless said:\n\n"
                         "| voices | goal | keeper | allocator | met |\n"
                         "|---:|---|---:|---:|---|\n";
        header = true;
        const auto row = [&](const char* goal, const std::string& k, const std::string& a, bool met)
        {
            std::cout << "| " << voices << " | " << goal << " | " << k << " | " << a << " | "
                      << yes(met) << " |\n";
        };
        const double cut = loudest->sums.takenLive > 0
                               ? 100.0 * (1.0 - static_cast<double>(keeper->sums.takenLive) /
                                                    static_cast<double>(loudest->sums.takenLive))
                               : 0.0;
        row("taken from continuing tracks, at least 80 % fewer",
            std::to_string(keeper->sums.takenLive) + " (" + fixed(-cut, 0) + " %)",
            std::to_string(loudest->sums.takenLive), cut >= 80.0);
        row("A, B, A flips: none", std::to_string(keeper->sums.flips),
            std::to_string(loudest->sums.flips), keeper->sums.flips == 0);
        const double keeperSnr = keeper->instrumentSnrSum / keeper->instruments;
        const double loudestSnr = loudest->instrumentSnrSum / loudest->instruments;
        double worst = std::numeric_limits<double>::infinity();
        std::string worstSignal;
        for (const auto& [name, snr] : keeper->snrBySignal)
        {
            const auto other = loudest->snrBySignal.find(name);
            if (other != loudest->snrBySignal.end() && snr - other->second < worst)
            {
                worst = snr - other->second;
                worstSignal = name;
            }
        }
        row("instrument SNR at least 1.5 dB above (mean, dB)", fixed(keeperSnr, 2),
            fixed(loudestSnr, 2), keeperSnr >= loudestSnr + 1.5);
        row("SNR never below on any signal (worst difference, dB)",
            fixed(worst, 2) + " (" + worstSignal + ")", "-", worst >= 0.0);
        const long fewestShort = std::min(loudest3->sums.shortRuns, lowest3->sums.shortRuns);
        row("runs under 3 frames, no more than with mintracklen 3 (either order)",
            std::to_string(keeper->sums.shortRuns), std::to_string(fewestShort),
            keeper->sums.shortRuns <= fewestShort);
        const double onset = keeper->sums.onsetDelayFrames / keeper->signals;
        const double onsetAllocator = loudest->sums.onsetDelayFrames / loudest->signals;
        const double onset3 = keeper3->sums.onsetDelayFrames / keeper3->signals;
        const double onsetAllocator3 = loudest3->sums.onsetDelayFrames / loudest3->signals;
        row("onset delay (frames), no more, mintracklen 1", fixed(onset, 2),
            fixed(onsetAllocator, 2), onset <= onsetAllocator);
        row("onset delay (frames), no more, mintracklen 3", fixed(onset3, 2),
            fixed(onsetAllocator3, 2), onset3 <= onsetAllocator3);
    }
}

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    using namespace tarno;
    using namespace tarno::bench;

    CLI::App app{"Measures the sound quality of the analyse, voice, resynthesise chain.",
                 "tarno_quality_bench"};
    std::vector<std::string> extra;
    std::vector<int> voiceCounts{8, 16};
    std::string keepDir;
    std::vector<std::string> only;
    app.add_option("--row", extra,
                   "another configuration: LABEL MODULE CLASS \"ATTRIBUTES\" (repeatable)")
        ->expected(4)
        ->take_all();
    app.add_option("--voices", voiceCounts, "voice counts to run")->capture_default_str();
    app.add_option("--signal", only, "run only these signals (by name)");
    app.add_option("--keep", keepDir, "write every input and resynthesis as WAV here");
    app.footer(R"(Columns: SNR is the resynthesis spectral SNR in dB; voiced the share of the
input peak energy a voice sounds; taken the voices taken from tracks the
input continues; flips A->B->A slot changes in consecutive frames; short the
runs under 3 frames; jumps the steps over a semitone within a run; onset the
mean delay in frames on known onsets (missed: never started).)");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (extra.size() % 4 != 0)
    {
        std::cerr << "tarno_quality_bench: --row takes LABEL MODULE CLASS ATTRIBUTES\n";
        return 2;
    }
    std::vector<ConfigRow> rows = defaultRows();
    for (std::size_t i = 0; i + 3 < extra.size(); i += 4)
        rows.push_back({extra[i], extra[i + 1], extra[i + 2], extra[i + 3]});
    if (rows.empty())
    {
        std::cerr << "tarno_quality_bench: no configuration to run\n";
        return 2;
    }

    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    char pattern[] = "/tmp/tarno-quality-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        std::cerr << "tarno_quality_bench: cannot make a work folder\n";
        return 1;
    }
    const fs::path workDir = made;

    bool phrasesSkipped = false;
    std::vector<BenchSignal> signals = benchSignals(workDir, kSampleRate, only, phrasesSkipped);

    analysis::AnalysisSettings analysis;
    analysis.maxPeaks = kPeaksPerFrame;
    FrameTiming timing{kSampleRate, analysis.windowSize, analysis.hop, analysis.maxFreqHz};
    tools::ResynthSettings resynth;
    resynth.sampleRate = kSampleRate;
    resynth.hop = analysis.hop;
    resynth.startSample = analysis.windowSize / 2;

    int status = 0;
    std::map<std::string, RowTotals> totals;
    std::vector<std::string> totalOrder;
    std::cout << "Every row's voices are moved earlier by its true delay, mintracklen - 1 "
                 "frames, for every object alike.\n\n"
                 "| signal | configuration | voices | SNR dB | voiced % | taken | flips | short | "
                 "jumps | onset | missed |\n"
                 "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    try
    {
        hostsim::Host host;
        host.setRecording(false);
        for (const ConfigRow& row : rows)
            host.loadModule(row.module);
        for (const BenchSignal& signal : signals)
        {
            analysis::PeakAnalyser analyser(analysis, kSampleRate);
            const auto peaks = analyser.analyse(signal.samples);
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
            for (int voices : voiceCounts)
                for (const ConfigRow& row : rows)
                {
                    const std::string box =
                        row.className + " " + std::to_string(voices) + " " + row.attributes;
                    std::size_t delayFrames = 0;
                    const tools::VoiceStream stream =
                        runObject(host, box, delayFrames, row.delayAttribute, freqs, mags);
                    const std::vector<float> out = tools::resynthesise(stream, resynth);
                    QualityFigures fig = voiceFigures(peaks, stream, signal.onsets, timing);
                    fig.snrDb = spectralSnrDb(signal.samples, out, timing);
                    if (!keepDir.empty())
                        tools::writeWav((fs::path(keepDir) / (signal.name + "." + row.label + "." +
                                                              std::to_string(voices) + ".wav"))
                                            .string(),
                                        out, kSampleRate);
                    std::cout << "| " << signal.name << " | " << row.label << " | " << voices
                              << " | " << fixed(fig.snrDb, 2) << " | "
                              << fixed(100.0 * fig.voicedFraction, 1) << " | " << fig.takenLive
                              << " | " << fig.flips << " | " << fig.shortRuns << " | " << fig.jumps
                              << " | " << fixed(fig.onsetDelayFrames, 2) << " | "
                              << fig.onsetsMissed << " |\n";
                    const std::string key = row.label + " | " + std::to_string(voices);
                    if (totals.find(key) == totals.end())
                        totalOrder.push_back(key);
                    RowTotals& t = totals[key];
                    t.delayFrames = delayFrames;
                    t.snrSum += fig.snrDb;
                    t.snrBySignal[signal.name] = fig.snrDb;
                    t.voicedSum += fig.voicedFraction;
                    ++t.signals;
                    t.sums.takenLive += fig.takenLive;
                    t.sums.flips += fig.flips;
                    t.sums.shortRuns += fig.shortRuns;
                    t.sums.jumps += fig.jumps;
                    t.sums.onsetDelayFrames += fig.onsetDelayFrames;
                    t.sums.onsetsMissed += fig.onsetsMissed;
                    if (signal.instrument)
                    {
                        t.instrumentSnrSum += fig.snrDb;
                        ++t.instruments;
                    }
                }
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarno_quality_bench: " << e.what() << '\n';
        status = 1;
    }
    fs::remove_all(workDir, ec);

    std::cout << "\nOver all signals (SNR, voiced and onset: means; counts: sums):\n\n"
                 "| configuration | voices | SNR dB | instrument SNR dB | voiced % | taken | "
                 "flips | short | jumps | onset | missed |\n"
                 "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const std::string& key : totalOrder)
    {
        const RowTotals& t = totals[key];
        const double n = t.signals > 0 ? t.signals : 1;
        std::cout << "| " << key << " | " << fixed(t.snrSum / n, 2) << " | "
                  << (t.instruments > 0 ? fixed(t.instrumentSnrSum / t.instruments, 2) : "-")
                  << " | " << fixed(100.0 * t.voicedSum / n, 1) << " | " << t.sums.takenLive
                  << " | " << t.sums.flips << " | " << t.sums.shortRuns << " | " << t.sums.jumps
                  << " | " << fixed(t.sums.onsetDelayFrames / n, 2) << " | " << t.sums.onsetsMissed
                  << " |\n";
    }
    bool anyAligned = false;
    for (const std::string& key : totalOrder)
        if (totals[key].delayFrames > 0)
        {
            if (!anyAligned)
                std::cout << "\nVoices moved earlier by their true delay, mintracklen - 1 frames "
                             "(every other row: none):\n\n";
            anyAligned = true;
            std::cout << "- " << key << ": " << totals[key].delayFrames << " frames\n";
        }
    printGoals(totals, voiceCounts);
    if (phrasesSkipped)
        std::cout << "\nInstrument phrases skipped: fluidsynth or its General MIDI sound font "
                     "is missing (scripts/bootstrap installs both).\n";
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << "tarno_quality_bench: " << signals.size() << " signals, " << rows.size()
              << " configurations in " << fixed(seconds, 1) << " s\n";
    return status;
}
