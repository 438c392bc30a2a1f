#pragma once

// The keeper's goals against the allocator, judged on the figures the
// quality benchmark measured: its default box ("keeper", and "keeper
// mtl3" for the onset delay at mintracklen 3) beside the allocator's
// loudest-first box at the same voice count, signal by signal. The goals:
//   - voices taken from continuing tracks: at most 25 % of loudest-first's
//     over all signals, and at most 40 % on any one;
//   - no A, B, A flip on any signal;
//   - SNR at most 0.5 dB below on the mean over the instrument phrases, at
//     most 1 dB below on any signal, and at most 0.1 dB below where the
//     partials never outnumber the voices;
//   - the energy below kLowBandHz at most 3 dB below loudest-first's
//     wherever the input holds at least 1 % of its energy there;
//   - runs under 3 frames no more than the allocator's with mintracklen 3
//     (in either order);
//   - onsets no later than loudest-first's at the same mintracklen;
//   - where two glides cross, an SNR at least 3 dB above.

#include "QualityMetrics.hpp"

#include <cstddef>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace tarno::bench
{

// What a goal needs to know of a signal besides a row's figures on it.
struct SignalTraits
{
    bool instrument = false;
    std::size_t mostPartials = 0; // 0: not known (see BenchSignal)
    bool crossing = false;
    double lowShare = 0.0; // of the input's energy, below kLowBandHz
};

// One configuration row at one voice count: its figures by signal.
struct RowResults
{
    std::map<std::string, QualityFigures> bySignal;
};

// Rows are keyed "LABEL | VOICES", as the benchmark prints them.
using ResultTable = std::map<std::string, RowResults>;

// Prints the goals table for every voice count at which the rows it needs
// ran on at least one instrument phrase; nothing otherwise.
void printKeeperGoals(std::ostream& out, const ResultTable& results,
                      const std::map<std::string, SignalTraits>& signals,
                      const std::vector<int>& voiceCounts);

// Prints, for each voice count, the signals on which a goal holds apart
// (no scarcity, the bass, crossing glides) with the keeper's and the
// allocator's figures side by side.
void printKeeperGoalSignals(std::ostream& out, const ResultTable& results,
                            const std::map<std::string, SignalTraits>& signals,
                            const std::vector<int>& voiceCounts);

} // namespace tarno::bench
