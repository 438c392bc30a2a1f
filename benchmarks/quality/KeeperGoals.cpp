/*
 * Turns the benchmark's measured figures into pass-or-fail goals and prints them as Markdown
 * tables. Both printers look rows up by label and voice count in the shared results map and pass
 * over a voice count whose rows are missing. Goals on totals and means add up one row, while goals
 * on single signals pair the two rows by signal name and keep the least favourable difference.
 * Signal traits decide which signals a goal applies to. Nothing is stored between calls, so the
 * results and traits must be complete before printing starts.
 */
#include "KeeperGoals.hpp"

#include "TableText.hpp"

#include <algorithm>
#include <limits>

namespace tarno::bench
{
namespace
{

// The limits are fractions and decibels, while the goal texts below spell the same numbers out by
// hand. Changing a limit here means changing its text in the table as well.
constexpr double kTakenShareOverall = 0.25;
constexpr double kTakenShareEach = 0.40;
constexpr double kInstrumentSnrBelowDb = 0.5;
constexpr double kAnySnrBelowDb = 1.0;
constexpr double kNoScarcitySnrBelowDb = 0.1;
constexpr double kLowBandBelowDb = 3.0;
// A fraction of the input's energy, so 0.01 is 1 %. printTotals in the benchmark compares with its
// own literal 0.01, and the two must stay equal for the tables to agree.
constexpr double kLowBandShare = 0.01;
constexpr double kCrossingAboveDb = 3.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The key must be built exactly as the benchmark's main builds it. A row without figures counts as
// missing, so callers have one null test to make. The pointer refers into the results map.
const RowResults* find(const ResultTable& results, const std::string& label, int voices)
{
    const auto it = results.find(label + " | " + std::to_string(voices));
    return it == results.end() || it->second.bySignal.empty() ? nullptr : &it->second;
}

// The worst (least) value of f(keeper, allocator, traits) over the
// signals both rows ran and that `counts` admits, and where it fell.
struct Worst
{
    // Starting at infinity lets a goal of the form "at least x" hold when no signal counted.
    double value = std::numeric_limits<double>::infinity();
    std::string signal;
    // An empty name marks that nothing was counted, so signal names must not be empty.
    bool any() const { return !signal.empty(); }
    std::string text(int decimals) const
    {
        return any() ? fixed(value, decimals) + " (" + signal + ")" : "-";
    }
};

// Signals that the allocator's row or the traits lack are passed over. Testing any() first admits
// the first signal whatever its value, even an infinite one. On a tie the name that sorts first
// stays, because the map is walked in name order and the comparison is strict.
template <typename Counts, typename F>
Worst worstOf(const RowResults& keeper, const RowResults& allocator,
              const std::map<std::string, SignalTraits>& signals, Counts counts, F f)
{
    Worst worst;
    for (const auto& [name, k] : keeper.bySignal)
    {
        const auto a = allocator.bySignal.find(name);
        const auto traits = signals.find(name);
        if (a == allocator.bySignal.end() || traits == signals.end() || !counts(traits->second))
            continue;
        const double value = f(k, a->second);
        if (!worst.any() || value < worst.value)
        {
            worst.value = value;
            worst.signal = name;
        }
    }
    return worst;
}

// Adds over every signal of the row, without matching them against another row, so two sums
// compare fairly when both rows ran the same signals.
long sumOf(const RowResults& row, long QualityFigures::*field)
{
    long sum = 0;
    for (const auto& [name, fig] : row.bySignal)
        sum += fig.*field;
    return sum;
}

// A signal without traits is left out when instrumentsOnly is set and counted otherwise. With
// nothing to average the result is 0.0, which printKeeperGoals takes as the sign that no
// instrument phrase ran.
double meanOf(const RowResults& row, double QualityFigures::*field,
              const std::map<std::string, SignalTraits>& signals, bool instrumentsOnly)
{
    double sum = 0.0;
    int n = 0;
    for (const auto& [name, fig] : row.bySignal)
    {
        const auto traits = signals.find(name);
        if (instrumentsOnly && (traits == signals.end() || !traits->second.instrument))
            continue;
        sum += fig.*field;
        ++n;
    }
    return n > 0 ? sum / n : 0.0;
}

// Zero partials means the number is unknown, so such a signal never qualifies. At 8 voices a
// signal with 8 partials qualifies and one with 9 does not.
bool noScarcity(const SignalTraits& t, int voices)
{
    return t.mostPartials > 0 && t.mostPartials <= static_cast<std::size_t>(voices);
}

bool hasBass(const SignalTraits& t)
{
    return t.lowShare >= kLowBandShare;
}

} // namespace

void printKeeperGoals(std::ostream& out, const ResultTable& results,
                      const std::map<std::string, SignalTraits>& signals,
                      const std::vector<int>& voiceCounts)
{
    const auto yes = [](bool met) { return met ? "yes" : "no"; };
    const auto all = [](const SignalTraits&) { return true; };
    bool header = false;
    for (const int voices : voiceCounts)
    {
        const RowResults* keeper = find(results, "keeper", voices);
        const RowResults* keeper3 = find(results, "keeper mtl3", voices);
        const RowResults* loudest = find(results, "allocator loudest", voices);
        const RowResults* loudest3 = find(results, "allocator loudest mtl3", voices);
        const RowResults* lowest3 = find(results, "allocator lowest mtl3", voices);
        // All five rows are needed, even though keeper3 serves one onset goal and lowest3 the
        // short runs alone.
        if (!keeper || !keeper3 || !loudest || !loudest3 || !lowest3 ||
            meanOf(*loudest, &QualityFigures::snrDb, signals, true) == 0.0)
            continue;
        // Written at the first voice count that qualifies, so that several counts share one table
        // and a run without any prints nothing.
        if (!header)
            out << "\nGoals: the keeper with its defaults against the allocator loudest first, "
                   "at the same voice count and mintracklen unless said:\n\n"
                   "| voices | goal | keeper | allocator | met |\n"
                   "|---:|---|---:|---:|---|\n";
        header = true;
        const auto row =
            [&](const std::string& goal, const std::string& k, const std::string& a, bool met)
        {
            out << "| " << voices << " | " << goal << " | " << k << " | " << a << " | " << yes(met)
                << " |\n";
        };

        // For example, 12 taken against 60 is a share of 0.2, printed as 20 % and met. If
        // loudest-first took none, the keeper meets the goal with none and misses it with one.
        const long taken = sumOf(*keeper, &QualityFigures::takenLive);
        const long takenAllocator = sumOf(*loudest, &QualityFigures::takenLive);
        const double share = takenAllocator > 0
                                 ? static_cast<double>(taken) / static_cast<double>(takenAllocator)
                                 : (taken > 0 ? kInf : 0.0);
        row("taken from continuing tracks, at most 25 % of loudest-first's (all signals)",
            std::to_string(taken) + " (" + fixed(100.0 * share, 0) + " %)",
            std::to_string(takenAllocator), share <= kTakenShareOverall);
        // A signal on which loudest-first takes none admits none.
        const Worst takenEach = worstOf(*keeper, *loudest, signals, all,
                                        [](const QualityFigures& k, const QualityFigures& a)
                                        {
                                            // worstOf looks for the least value, so the share is
                                            // negated to make the largest share the worst. Shares
                                            // of 0.5 and 0.2 become -0.5 and -0.2, and -0.5 is
                                            // kept.
                                            return a.takenLive > 0
                                                       ? -static_cast<double>(k.takenLive) /
                                                             static_cast<double>(a.takenLive)
                                                       : (k.takenLive > 0 ? -kInf : 0.0);
                                        });
        // The sign is turned back for printing and judging, so -0.5 shows as 50 % and misses the
        // 0.40 limit.
        row("taken, at most 40 % of loudest-first's on any one signal (worst, %)",
            takenEach.any() ? fixed(-100.0 * takenEach.value, 0) + " (" + takenEach.signal + ")"
                            : "-",
            "-", !takenEach.any() || -takenEach.value <= kTakenShareEach);
        // The allocator's count is shown for comparison and plays no part in the verdict.
        const long flips = sumOf(*keeper, &QualityFigures::flips);
        row("A, B, A flips: none on any signal", std::to_string(flips),
            std::to_string(sumOf(*loudest, &QualityFigures::flips)), flips == 0);

        const double snr = meanOf(*keeper, &QualityFigures::snrDb, signals, true);
        const double snrAllocator = meanOf(*loudest, &QualityFigures::snrDb, signals, true);
        row("instrument SNR, at most 0.5 dB below (mean, dB)", fixed(snr, 2),
            fixed(snrAllocator, 2), snr >= snrAllocator - kInstrumentSnrBelowDb);
        // Keeper minus allocator, so a negative difference means the keeper is worse and the least
        // one is the worst.
        const auto snrDifference = [](const QualityFigures& k, const QualityFigures& a)
        { return k.snrDb - a.snrDb; };
        const Worst snrEach = worstOf(*keeper, *loudest, signals, all, snrDifference);
        // No any() test is needed here, as an empty Worst holds infinity and passes.
        row("SNR, at most 1 dB below on any signal (worst difference, dB)", snrEach.text(2), "-",
            snrEach.value >= -kAnySnrBelowDb);
        // Which signals count depends on the voice count: one with 12 partials is judged at 16
        // voices and left out at 8.
        const Worst snrFree = worstOf(
            *keeper, *loudest, signals,
            [voices](const SignalTraits& t) { return noScarcity(t, voices); }, snrDifference);
        row("SNR, at most 0.1 dB below where partials never outnumber voices (worst, dB)",
            snrFree.text(2), "-", !snrFree.any() || snrFree.value >= -kNoScarcitySnrBelowDb);
        const Worst low = worstOf(*keeper, *loudest, signals, hasBass,
                                  [](const QualityFigures& k, const QualityFigures& a)
                                  { return k.lowBandDb - a.lowBandDb; });
        row("energy below 160 Hz, at most 3 dB below where the input has 1 % there (worst, dB)",
            low.text(2), "-", !low.any() || low.value >= -kLowBandBelowDb);

        const long shortRuns = sumOf(*keeper, &QualityFigures::shortRuns);
        // Taking the smaller sum makes the keeper match the better of the two orders. With 40 and
        // 35 short runs the limit is 35.
        const long fewestShort = std::min(sumOf(*loudest3, &QualityFigures::shortRuns),
                                          sumOf(*lowest3, &QualityFigures::shortRuns));
        row("runs under 3 frames, no more than the allocator's with mintracklen 3 (either order)",
            std::to_string(shortRuns), std::to_string(fewestShort), shortRuns <= fewestShort);
        // Onset delays are averaged over all the row's signals, not just the instruments, and an
        // equal delay passes.
        const double onset = meanOf(*keeper, &QualityFigures::onsetDelayFrames, signals, false);
        const double onsetAllocator =
            meanOf(*loudest, &QualityFigures::onsetDelayFrames, signals, false);
        const double onset3 = meanOf(*keeper3, &QualityFigures::onsetDelayFrames, signals, false);
        const double onsetAllocator3 =
            meanOf(*loudest3, &QualityFigures::onsetDelayFrames, signals, false);
        row("onset delay (frames), no later, mintracklen 1", fixed(onset, 2),
            fixed(onsetAllocator, 2), onset <= onsetAllocator);
        row("onset delay (frames), no later, mintracklen 3", fixed(onset3, 2),
            fixed(onsetAllocator3, 2), onset3 <= onsetAllocator3);
        const Worst crossing = worstOf(
            *keeper, *loudest, signals, [](const SignalTraits& t) { return t.crossing; },
            snrDifference);
        // Unlike the other SNR goals this one asks for a gain: a worst difference of 2.5 dB misses
        // it.
        row("crossing glides, SNR at least 3 dB above (worst difference, dB)", crossing.text(2),
            "-", !crossing.any() || crossing.value >= kCrossingAboveDb);
    }
}

void printKeeperGoalSignals(std::ostream& out, const ResultTable& results,
                            const std::map<std::string, SignalTraits>& signals,
                            const std::vector<int>& voiceCounts)
{
    bool header = false;
    for (const int voices : voiceCounts)
    {
        // Two rows are enough here, so this table can appear for a voice count that the goals
        // table leaves out.
        const RowResults* keeper = find(results, "keeper", voices);
        const RowResults* loudest = find(results, "allocator loudest", voices);
        if (!keeper || !loudest)
            continue;
        for (const auto& [name, k] : keeper->bySignal)
        {
            const auto a = loudest->bySignal.find(name);
            const auto traits = signals.find(name);
            if (a == loudest->bySignal.end() || traits == signals.end())
                continue;
            const SignalTraits& t = traits->second;
            // Collects the reasons a signal is listed, joined by commas, such as "no scarcity (6
            // partials), bass". A signal with no reason is dropped below.
            std::string why;
            if (noScarcity(t, voices))
                why = "no scarcity (" + std::to_string(t.mostPartials) + " partials)";
            if (t.crossing)
                why += std::string(why.empty() ? "" : ", ") + "crossing";
            if (hasBass(t))
                why += std::string(why.empty() ? "" : ", ") + "bass";
            if (why.empty())
                continue;
            if (!header)
                out << "\nThe signals of the separate goals, the keeper against the allocator "
                       "loudest first (low: the input's share of energy below 160 Hz, and each "
                       "resynthesis's energy there against the input's):\n\n"
                       "| voices | signal | goal | SNR dB, keeper | allocator | difference | "
                       "low % | low dB, keeper | allocator |\n"
                       "|---:|---|---|---:|---:|---:|---:|---:|---:|\n";
            header = true;
            out << "| " << voices << " | " << name << " | " << why << " | " << fixed(k.snrDb, 2)
                << " | " << fixed(a->second.snrDb, 2) << " | "
                << fixed(k.snrDb - a->second.snrDb, 2) << " | " << fixed(100.0 * t.lowShare, 1)
                << " | " << fixed(k.lowBandDb, 2) << " | " << fixed(a->second.lowBandDb, 2)
                << " |\n";
        }
    }
}

} // namespace tarno::bench
