#pragma once

// Sound files in and out, through libsndfile. Reading mixes every channel
// to one (the mean, so a file whose channels agree reads back unchanged);
// writing makes a 24-bit PCM WAV, clipped at full scale rather than wrapped.
// Samples are floats at full scale 1.
//
// A build without libsndfile (TARNO_AUDIO_SNDFILE 0: the Windows build of
// tarno-max) reads WAV files through the reader in WavFile.hpp, which gives
// the same samples, and cannot write.

#include <stdexcept>
#include <string>
#include <vector>

namespace tarno::tools
{

class AudioFileError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

struct MonoAudio
{
    double sampleRate = 0.0;
    std::vector<float> samples;
};

// throws: AudioFileError when the file is missing, unreadable or holds no
// sound format libsndfile knows (the WAV reader's formats without it).
MonoAudio readMono(const std::string& path);

// What readMono reads, for help texts: "any sound file libsndfile reads"
// or the WAV formats.
const char* readableSoundFiles() noexcept;

// requires: sampleRate > 0; a build with libsndfile.
// throws: AudioFileError when the file cannot be written.
void writeWav(const std::string& path, const std::vector<float>& samples, double sampleRate);

} // namespace tarno::tools
