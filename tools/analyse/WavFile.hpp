#pragma once

// A WAV reader of its own, for builds without libsndfile (the Windows
// build of tarno-max): RIFF WAVE files of integer PCM at 8 (unsigned), 16,
// 24 and 32 bits and of IEEE floats at 32 and 64 bits, in the plain or the
// extensible format header, any number of channels. It gives the samples
// libsndfile gives for the same file, to the bit: integers scaled by
// 2^-(bits-1) in single precision, doubles rounded to floats, the channels
// mixed to their mean.
//
// A data chunk that claims more bytes than the file holds (a recording cut
// short) is read up to its last whole frame, as libsndfile reads it.

#include "tools/analyse/AudioFile.hpp"

#include <string>

namespace tarno::tools
{

// throws: AudioFileError when the file cannot be opened, is no WAV file, is
// cut short before its data, or holds a sample format other than those
// above (the text names the format).
MonoAudio readWavMono(const std::string& path);

} // namespace tarno::tools
