#pragma once

// Peak frames from an SDIF file: what a voice object takes on its inlets,
// one frame at a time (its time, the peaks' frequencies in Hz and linear
// magnitudes), read from the file's sinusoidal tracks (1TRC frames: rows of
// index, frequency, amplitude, phase) or picked peaks (1PIC frames: rows of
// frequency, amplitude, phase, confidence). Only the matrix of the frame's
// own type is read, its rows in file order; other frames and matrices are
// passed over. A file may hold several streams: the frames of the first
// stream that has a 1TRC or 1PIC frame are taken, unless a stream is named.
//
// Use, for example to play a file into an object:
//   std::ifstream in(path, std::ios::binary);
//   for (const SdifPeakFrame& f : readSdifPeakFrames(in))
//       send(f.magnitudes to inlet 1), then send(f.frequencies to inlet 0);
// SdifReader::startsAnSdifFile(in) tells an SDIF file from a text one.

#include <cstdint>
#include <istream>
#include <optional>
#include <vector>

namespace tarno::tools
{

struct SdifPeakFrame
{
    double timeSec = 0.0;
    std::vector<double> frequencies; // Hz
    std::vector<double> magnitudes;  // linear, one per frequency
};

// throws: SdifError (SdifReader.hpp) for a file that is not SDIF, is
// truncated or corrupt, or whose track or peak matrix has too few columns
// for a frequency and an amplitude.
std::vector<SdifPeakFrame> readSdifPeakFrames(std::istream& in,
                                              std::optional<std::int32_t> stream = std::nullopt);

} // namespace tarno::tools
