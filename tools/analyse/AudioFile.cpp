/*
 * Turns sound files into mono floats and back, with TARNO_AUDIO_SNDFILE choosing one of two bodies
 * at compile time. With libsndfile, files are read and mixed block by block, and failures become
 * AudioFileError. Otherwise readMono hands over to readWavMono, and only the libsndfile branch
 * defines writeWav.
 */
#include "tools/analyse/AudioFile.hpp"

#if TARNO_AUDIO_SNDFILE

#include <cmath>
#include <cstdint>
#include <sndfile.h>

namespace tarno::tools
{
namespace
{

// Closes the handle on every path out.
struct SndFile
{
    SNDFILE* handle = nullptr;
    ~SndFile()
    {
        if (handle != nullptr)
            sf_close(handle);
    }
};

} // namespace

const char* readableSoundFiles() noexcept
{
    return "any sound file libsndfile reads (WAV, AIFF, FLAC, Ogg and more)";
}

MonoAudio readMono(const std::string& path)
{
    SF_INFO info{};
    SndFile file;
    file.handle = sf_open(path.c_str(), SFM_READ, &info);
    // There is no handle to ask after a failed open, so sf_strerror(nullptr) fetches the library's
    // last open error.
    if (file.handle == nullptr)
        throw AudioFileError("cannot read " + path + ": " + sf_strerror(nullptr));
    if (info.channels < 1 || info.samplerate < 1)
        throw AudioFileError(path + ": no channels or no sample rate");

    const auto channels = static_cast<std::size_t>(info.channels);
    MonoAudio audio;
    audio.sampleRate = info.samplerate;
    // Interleaved samples for 4096 frames: 8192 floats for stereo.
    std::vector<float> block(4096 * channels);
    const auto blockFrames = static_cast<sf_count_t>(block.size() / channels);
    for (;;)
    {
        // Counts frames, not single samples, so got never splits a frame.
        const sf_count_t got = sf_readf_float(file.handle, block.data(), blockFrames);
        if (got <= 0)
            break;
        for (sf_count_t f = 0; f < got; ++f)
        {
            double sum = 0.0;
            for (std::size_t c = 0; c < channels; ++c)
                sum += block[static_cast<std::size_t>(f) * channels + c];
            audio.samples.push_back(static_cast<float>(sum / static_cast<double>(channels)));
        }
    }
    // The loop ends in the same way at the end of the file and on a read error; this tells them
    // apart, and a partial read is not returned.
    if (sf_error(file.handle) != SF_ERR_NO_ERROR)
        throw AudioFileError(path + ": " + sf_strerror(file.handle));
    return audio;
}

void writeWav(const std::string& path, const std::vector<float>& samples, double sampleRate)
{
    SF_INFO info{};
    // WAV stores a whole number of hertz, so 44100.4 becomes 44100.
    info.samplerate = static_cast<int>(std::lround(sampleRate));
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    SndFile file;
    file.handle = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file.handle == nullptr)
        throw AudioFileError("cannot write " + path + ": " + sf_strerror(nullptr));
    // Must come before the write, because it governs how that call converts floats to integers.
    sf_command(file.handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_writef_float(file.handle, samples.data(), count) != count)
        throw AudioFileError("cannot write " + path + ": " + sf_strerror(file.handle));
}

} // namespace tarno::tools

#else

#include "tools/analyse/WavFile.hpp"

namespace tarno::tools
{

const char* readableSoundFiles() noexcept
{
    return "WAV files (PCM of 8, 16, 24 or 32 bits, float of 32 or 64; this build has no "
           "libsndfile)";
}

MonoAudio readMono(const std::string& path)
{
    return readWavMono(path);
}

} // namespace tarno::tools

#endif
