#pragma once

// The signals every quality program runs: the known test signals (but the
// demo) and the instrument phrases, rendered into a work folder, each with
// the onsets whose partials are known.

#include "QualityMetrics.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tarno::bench
{

struct BenchSignal
{
    std::string name;
    bool instrument = false;
    std::vector<float> samples;
    std::vector<KnownOnset> onsets;
};

std::vector<BenchSignal> knownBenchSignals();

// The instrument phrases, rendered as WAV files into workDir.
// skipped: set when a phrase could not be rendered (no renderer or sound
// font); the others are still returned.
std::vector<BenchSignal> phraseSignals(const std::filesystem::path& workDir, double sampleRate,
                                       bool& skipped);

// Keeps only the signals named in only; all of them when only is empty.
void keepOnly(std::vector<BenchSignal>& signals, const std::vector<std::string>& only);

} // namespace tarno::bench
