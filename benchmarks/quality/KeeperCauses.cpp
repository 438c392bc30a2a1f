// Where the keeper's "taken" events come from. Runs tarno.voicekeeper's
// client directly on the quality benchmark's signals (the same analysis,
// the same figure: a run that ends while the input still has a peak within
// a quarter tone of the voice) and sorts every such event by its cause:
//
//   cut            the voice went to a contender while its track went on
//   at a note      of those, the ones in the frames of a known onset of the
//                  signal (from 2 frames before its first frame centred past
//                  it to kNoteFrames after): a new note's partials taking
//                  voices from the notes before
//   held, cut      its track was held over a gap and a contender took it
//   then, for a track that missed its peak although one was near (held or
//   ended in this frame), why the tracker did not continue it:
//     competitor   another track took the nearest peak
//     freq step    the nearest peak was free, the frequency term of the
//                  match cost the larger
//     level up /   the same, the level term the larger, the peak louder /
//     level down   quieter than the track's last one
//     no peak      no peak within reach of the track at all (the partial
//                  near the voice lies beyond the tracking range)
//   and, for those, what became of the voice: passed to a new track with
//   a retrigger, or released (no new track of that pitch took it).
//
// Prints one Markdown table per voice count. Not a test: a measurement.

#include "BenchSignals.hpp"
#include "QualityMetrics.hpp"
#include "algorithms/MatchCost.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/PitchDistance.hpp"
#include "clients/voicekeeper/VoiceKeeperClient.hpp"
#include "clients/voicekeeper/VoiceKeeperParameters.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tarno::bench
{
namespace
{

namespace fs = std::filesystem;
using client::LongRuntimeMaxParam;
using client::TarnoContext;
using client::voicekeeper::VoiceKeeperClient;
namespace vk = client::voicekeeper;

constexpr double kSampleRate = 44100.0;
constexpr std::size_t kPeaksPerFrame = 32;
constexpr double kNearCents = 50.0;
constexpr long kNoteFrames = 4;
constexpr double kFirstFrameSample = 1024.0; // the analyser's frame k: 1024 + 512 k
constexpr double kHop = 512.0;

enum Cause
{
    kCut,
    kHeldCut,
    kCompetitor,
    kFreqStep,
    kLevelUp,
    kLevelDown,
    kNoPeak,
    kCauseCount
};
constexpr const char* kCauseNames[kCauseCount] = {
    "cut", "held, cut", "competitor", "freq step", "level up", "level down", "no peak"};

struct Tally
{
    std::array<long, kCauseCount> causes{}; // kCut and kHeldCut only
    std::array<long, kCauseCount> miss{};   // why the tracker let the partial go
    long retriggered = 0; // tracker breaks whose voice went on a new track, restarted
    long released = 0;    // tracker breaks whose voice was released
    long cutAtNote = 0;   // cuts in the frames of a known onset
    long total = 0;
    long competitorVoiced = 0; // the competitor sounds on a voice of its own
};

struct TrackNote
{
    bool active = false;
    std::int64_t missed = 0;
    std::int64_t startFrame = 0;
    std::size_t lastPeak = 0;
    algorithm::SinePeak last; // the peak it is matched with next
};

bool sounding(double state)
{
    return state == 1.0 || state == 2.0 || state == 4.0;
}

struct Settings
{
    std::int64_t priority = vk::kDefaultPriority;
    std::int64_t hold = 3;
    double margin = 3.0;
    std::int64_t gap = 2;
};

Tally tallySignal(const std::vector<analysis::PeakFrame>& peaks,
                  const std::vector<KnownOnset>& onsets, std::int64_t voices,
                  const Settings& settings, bool verbose)
{
    // The frames in which a known onset starts a note.
    std::vector<char> atNote(peaks.size(), 0);
    for (const KnownOnset& onset : onsets)
    {
        const auto first =
            static_cast<long>(std::ceil((onset.timeSec * kSampleRate - kFirstFrameSample) / kHop));
        for (long k = std::max(0L, first - 2);
             k <= first + kNoteFrames && k < static_cast<long>(atNote.size()); ++k)
            atNote[static_cast<std::size_t>(k)] = 1;
    }
    vk::VoiceKeeperParameterSet set(vk::voiceKeeperParameters);
    auto& view = set.view();
    view.set<vk::kNumVoices>(LongRuntimeMaxParam(voices, voices));
    view.keepConstrained(true);
    view.set<vk::kPrioritisedVoices>(settings.priority);
    view.set<vk::kHold>(settings.hold);
    view.set<vk::kMargin>(settings.margin);
    view.set<vk::kGap>(settings.gap);
    TarnoContext context;
    VoiceKeeperClient keeper(view, context);
    const auto& tracker = keeper.diagnostics().tracker();
    const auto& slots = keeper.diagnostics().slots();

    TarnoTensor<double, 2> inputs;
    TarnoTensor<double, 2> outputs;
    outputs.resize(3, voices);
    std::vector<algorithm::VoicePeak> before;
    std::map<std::int64_t, TrackNote> notes; // after the last frame
    Tally tally;
    for (std::size_t k = 0; k < peaks.size(); ++k)
    {
        const auto& framePeaks = peaks[k].peaks;
        const auto count = static_cast<std::int64_t>(framePeaks.size());
        inputs.resize(2, count);
        for (std::int64_t i = 0; i < count; ++i)
        {
            inputs.row(0)[i] = framePeaks[static_cast<std::size_t>(i)].freqHz;
            inputs.row(1)[i] = framePeaks[static_cast<std::size_t>(i)].magLinear;
        }
        TarnoTensorViewList in{inputs.row(0), inputs.row(1)};
        TarnoTensorViewList out{outputs.row(0), outputs.row(1), outputs.row(2)};
        keeper.process(in, out, context);

        // This frame's tracks, and which track took which peak.
        std::map<std::int64_t, TrackNote> now;
        std::vector<std::int64_t> takenBy(framePeaks.size(), 0);
        for (const auto& t : tracker.tracks())
        {
            TrackNote n{t.active, t.missed, t.startFrame, t.lastPeak,
                        t.missed > 0 ? t.heard : t.peaks.back()};
            now[t.trackId] = n;
            if (t.active && t.missed == 0 && t.lastPeak < takenBy.size() &&
                t.startFrame < static_cast<std::int64_t>(k))
                takenBy[t.lastPeak] = t.trackId;
        }

        for (std::size_t s = 0; s < before.size() && s < slots.size(); ++s)
        {
            const auto& was = before[s];
            const auto& is = slots[s];
            if (!sounding(static_cast<double>(was.state)))
                continue;
            const bool ends =
                !sounding(static_cast<double>(is.state)) || is.state == 1 || is.state == 4;
            if (!ends)
                continue;
            bool near = false;
            for (const auto& p : framePeaks)
                near = near || client::centsApart(p.freqHz, was.freq) < kNearCents;
            if (!near)
                continue;
            ++tally.total;
            const auto it = now.find(was.trackId);
            const bool goesOn = it != now.end() && it->second.active && it->second.missed == 0;
            if (goesOn)
            {
                ++tally.causes[kCut];
                tally.cutAtNote += atNote[k];
                continue;
            }
            const bool held = it != now.end() && it->second.active && it->second.missed > 0;
            const auto prior = notes.find(was.trackId);
            const auto heir = now.find(is.trackId);
            const bool toContender =
                held && is.trackId != was.trackId && is.state == 4 &&
                (heir == now.end() || heir->second.startFrame < static_cast<std::int64_t>(k));
            if (toContender)
                ++tally.causes[kHeldCut];
            else if (is.state == 4)
                ++tally.retriggered;
            else
                ++tally.released;
            if (prior == notes.end())
            {
                ++tally.miss[kNoPeak];
                continue;
            }
            // Why the tracker let the nearest peak go.
            const algorithm::SinePeak ref = prior->second.last;
            std::size_t best = framePeaks.size();
            double bestCost = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < framePeaks.size(); ++i)
            {
                const double df = framePeaks[i].freqHz - ref.freq;
                const double dm = algorithm::levelOfMagnitude(framePeaks[i].magLinear) - ref.logMag;
                const double x = df * df / tracker.freqVariance() + dm * dm / tracker.magVariance();
                if (std::abs(df) < tracker.freqRange() * 3.0 && x < bestCost)
                {
                    bestCost = x;
                    best = i;
                }
            }
            if (best == framePeaks.size())
            {
                ++tally.miss[kNoPeak];
                continue;
            }
            if (takenBy[best] != 0 && takenBy[best] != was.trackId)
            {
                ++tally.miss[kCompetitor];
                for (const auto& other : slots)
                    if (other.trackId == takenBy[best] &&
                        sounding(static_cast<double>(other.state)))
                        ++tally.competitorVoiced;
                if (verbose)
                    std::printf(
                        "k %zu slot %zu T %lld ref %.1f Hz %.1f dB; peak %.1f Hz %.1f dB "
                        "went to %lld (from %.1f Hz %.1f dB, born %lld); now %lld state %d\n",
                        k, s, static_cast<long long>(was.trackId), ref.freq, ref.logMag,
                        framePeaks[best].freqHz,
                        algorithm::levelOfMagnitude(framePeaks[best].magLinear),
                        static_cast<long long>(takenBy[best]),
                        notes.count(takenBy[best]) ? notes[takenBy[best]].last.freq : 0.0,
                        notes.count(takenBy[best]) ? notes[takenBy[best]].last.logMag : 0.0,
                        notes.count(takenBy[best])
                            ? static_cast<long long>(notes[takenBy[best]].startFrame)
                            : -1LL,
                        static_cast<long long>(is.trackId), static_cast<int>(is.state));
                continue;
            }
            const double df = framePeaks[best].freqHz - ref.freq;
            const double dm = algorithm::levelOfMagnitude(framePeaks[best].magLinear) - ref.logMag;
            const double xf = df * df / tracker.freqVariance();
            const double xm = dm * dm / tracker.magVariance();
            const Cause cause = xf >= xm ? kFreqStep : dm > 0.0 ? kLevelUp : kLevelDown;
            ++tally.miss[cause];
            if (verbose)
                std::printf("k %zu slot %zu T %lld ref %.1f Hz %.1f dB; peak %.1f Hz %.1f dB "
                            "free: %s; now %lld state %d\n",
                            k, s, static_cast<long long>(was.trackId), ref.freq, ref.logMag,
                            framePeaks[best].freqHz,
                            algorithm::levelOfMagnitude(framePeaks[best].magLinear),
                            kCauseNames[cause], static_cast<long long>(is.trackId),
                            static_cast<int>(is.state));
        }
        before.assign(slots.begin(), slots.end());
        notes = std::move(now);
    }
    return tally;
}

} // namespace
} // namespace tarno::bench

int main(int argc, char** argv)
{
    using namespace tarno;
    using namespace tarno::bench;
    CLI::App app{"Sorts the voice keeper's taken voices by cause.", "tarno_keeper_causes"};
    std::vector<int> voiceCounts{8, 16};
    std::vector<std::string> only;
    Settings settings;
    bool verbose = false;
    app.add_option("--voices", voiceCounts, "voice counts to run")->capture_default_str();
    app.add_option("--signal", only, "run only these signals (by name)");
    app.add_option("--priority", settings.priority, "prioritisedvoices")->capture_default_str();
    app.add_option("--hold", settings.hold, "hold")->capture_default_str();
    app.add_option("--margin", settings.margin, "margin")->capture_default_str();
    app.add_option("--gap", settings.gap, "gap")->capture_default_str();
    app.add_flag("--verbose", verbose, "print every event a competitor caused");
    CLI11_PARSE(app, argc, argv);

    char pattern[] = "/tmp/tarno-causes-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
    {
        std::cerr << "tarno_keeper_causes: cannot make a work folder\n";
        return 1;
    }
    const fs::path workDir = made;
    bool skipped = false;
    std::vector<BenchSignal> signals =
        benchSignals(workDir, kSampleRate, only, skipped, SignalSet::Quality);
    std::error_code ec;
    fs::remove_all(workDir, ec);

    analysis::AnalysisSettings analysis;
    analysis.maxPeaks = kPeaksPerFrame;
    std::vector<std::vector<analysis::PeakFrame>> analysed;
    for (const BenchSignal& signal : signals)
    {
        analysis::PeakAnalyser analyser(analysis, kSampleRate);
        analysed.push_back(analyser.analyse(signal.samples));
    }
    const auto row = [](const std::string& name, const Tally& t)
    {
        std::cout << "| " << name << " | " << t.total << " | " << t.causes[kCut] << " | "
                  << t.cutAtNote;
        for (int c = kCompetitor; c < kCauseCount; ++c)
            std::cout << " | " << t.miss[static_cast<std::size_t>(c)];
        std::cout << " | " << t.causes[kHeldCut] << " | " << t.retriggered << " | " << t.released
                  << " |\n";
    };
    for (const int voices : voiceCounts)
    {
        std::cout << "\n"
                  << voices
                  << " voices (cut: taken from a track that goes on, and of those at a note: "
                     "in the frames of a known onset; the next five: why the tracker let the "
                     "partial go; the last three: what became of its voice):\n\n"
                     "| signal | taken | cut | at a note |";
        for (int c = kCompetitor; c < kCauseCount; ++c)
            std::cout << ' ' << kCauseNames[c] << " |";
        std::cout << " held, to a contender | retriggered on a new track | released |\n"
                     "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
        Tally sum;
        for (std::size_t i = 0; i < signals.size(); ++i)
        {
            const Tally t = tallySignal(analysed[i], signals[i].onsets, voices, settings, verbose);
            row(signals[i].name, t);
            for (std::size_t c = 0; c < kCauseCount; ++c)
            {
                sum.causes[c] += t.causes[c];
                sum.miss[c] += t.miss[c];
            }
            sum.total += t.total;
            sum.retriggered += t.retriggered;
            sum.released += t.released;
            sum.cutAtNote += t.cutAtNote;
            sum.competitorVoiced += t.competitorVoiced;
        }
        row("all", sum);
        std::cout << "\nof the competitors, sounding on a voice of their own: "
                  << sum.competitorVoiced << "\n";
    }
    return 0;
}
