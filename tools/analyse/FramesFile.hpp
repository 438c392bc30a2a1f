#pragma once

// The frames file tarno-max's `frames` command reads: one line per frame,
// the peak frequencies in Hz, then `|`, then their linear magnitudes; a
// frame without peaks is a bare `|`, so every frame still reaches the
// object and time keeps its pace. A comment header (lines that start with
// #) says how the file was made and gives every frame's time in seconds.

#include "tools/analyse/PeakAnalyser.hpp"

#include <ostream>
#include <string>
#include <vector>

namespace tarno::tools
{

// Writes the header (the description line first, each line prefixed by
// "# "), then the frame times, then one line per frame.
void writeFramesFile(std::ostream& out, const std::string& description,
                     const std::vector<PeakFrame>& frames);

} // namespace tarno::tools
