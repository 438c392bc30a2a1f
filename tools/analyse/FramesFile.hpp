#pragma once

// The frames file tarno-max's `frames` command reads: one line per frame,
// the peak frequencies in Hz, then `|`, then their linear magnitudes; a
// frame without peaks is a bare `|`, so every frame still reaches the
// object and time keeps its pace. A comment header (lines that start with
// #) says how the file was made, gives the settings a resynthesis needs as
// one line of name=value pairs and every frame's time in seconds:
//   # tarno-analyse in.wav: 44100 Hz, blackman-harris window 2048, ...
//   # settings: rate=44100 window=2048 hop=512
//   # 341 frames; frame times in seconds, in order:
//   # times 0.023220 0.034830 ...

#include "analysis/PeakAnalyser.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tarno::tools
{

// Writes the header (line breaks in the description become spaces), then
// one line per frame.
void writeFramesFile(std::ostream& out, const std::string& description,
                     const analysis::AnalysisSettings& settings, double sampleRate,
                     const std::vector<analysis::PeakFrame>& frames);

} // namespace tarno::tools
