#pragma once

// The signals every quality program runs, in sets: the known test signals
// (but the demo) and the instrument phrases, the phrases rendered into a
// work folder, each signal with the onsets whose partials are known.
//   Core      the nine sounds the chain's benchmarks share
//   Quality   the core, two pairs of glides that cross and nothing else, and
//             two phrases with fundamentals below 160 Hz: what the quality
//             benchmark's goals are measured on
//   HeldOut   other glides, a low tone and other phrases, never used to
//             choose anything, for measuring a choice afresh

#include "QualityMetrics.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace tarno::bench
{

enum class SignalSet
{
    Core,
    Quality,
    HeldOut
};

struct BenchSignal
{
    std::string name;
    bool instrument = false;
    std::vector<float> samples;
    std::vector<KnownOnset> onsets;
    // The most partials sounding at once, for a signal made of known
    // partials alone; 0 where that is not known (a phrase, or noise, whose
    // peaks are partials to a tracker too).
    std::size_t mostPartials = 0;
    // Two glides cross in it.
    bool crossing = false;
};

// The signals of the set, the phrases rendered as WAV files into workDir;
// only those named in only, all of them when it is empty. skipped: set
// when a phrase could not be rendered (no renderer or sound font); the
// others are still returned.
std::vector<BenchSignal> benchSignals(const std::filesystem::path& workDir, double sampleRate,
                                      const std::vector<std::string>& only, bool& skipped,
                                      SignalSet set = SignalSet::Core);

} // namespace tarno::bench
