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

// The known signals and the instrument phrases, the phrases rendered as WAV
// files into workDir; only those named in only, all of them when it is
// empty. skipped: set when a phrase could not be rendered (no renderer or
// sound font); the others are still returned.
std::vector<BenchSignal> benchSignals(const std::filesystem::path& workDir, double sampleRate,
                                      const std::vector<std::string>& only, bool& skipped);

} // namespace tarno::bench
