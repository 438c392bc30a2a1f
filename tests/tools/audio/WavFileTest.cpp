// The plain WAV reader against libsndfile: every sample format it takes,
// written by libsndfile in both format headers, must read back as the same
// floats to the bit, and what it refuses it names.

#include "tools/analyse/WavFile.hpp"

#include "AudioTestSupport.hpp"
#include "tools/analyse/AudioFile.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <sndfile.h>

namespace
{

using namespace tarno::tools;
using namespace tarno::testsupport;

// Three channels of noise up to full scale, with both extremes in it.
void writeNoise(const std::string& path, int format, int channels, sf_count_t frames)
{
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> level(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(frames * channels));
    for (double& v : x)
        v = level(rng);
    x[0] = 1.0;
    x[1] = -1.0;
    ASSERT_EQ(sf_writef_double(f, x.data(), frames), frames);
    sf_close(f);
}

TEST(WavFile, ReadsEveryFormatAsLibsndfileDoes)
{
    TempFolder folder("wav-formats");
    struct Case
    {
        const char* name;
        int subtype;
    };
    const Case cases[] = {
        {"u8", SF_FORMAT_PCM_U8},    {"pcm16", SF_FORMAT_PCM_16}, {"pcm24", SF_FORMAT_PCM_24},
        {"pcm32", SF_FORMAT_PCM_32}, {"float", SF_FORMAT_FLOAT},  {"double", SF_FORMAT_DOUBLE},
    };
    for (const int container : {SF_FORMAT_WAV, SF_FORMAT_WAVEX})
        for (const Case& c : cases)
            for (const int channels : {1, 3})
            {
                const std::string name = std::string(c.name) +
                                         (container == SF_FORMAT_WAVEX ? "-ext" : "") + "-" +
                                         std::to_string(channels);
                SCOPED_TRACE(name);
                const std::string path = (folder / (name + ".wav")).string();
                writeNoise(path, container | c.subtype, channels, 1001);
                const MonoAudio expected = readMono(path);
                const MonoAudio got = readWavMono(path);
                EXPECT_EQ(got.sampleRate, 22050.0);
                ASSERT_EQ(got.samples.size(), 1001u);
                EXPECT_EQ(got.samples, expected.samples);
            }
}

// A file cut short inside its data gives its whole frames, as libsndfile
// gives them; one cut short before the data, or in a format it does not
// take, is refused with the reason.
TEST(WavFile, ReadsWhatACutFileHoldsAndNamesWhatItRefuses)
{
    TempFolder folder("wav-bad");
    const std::string whole = (folder / "whole.wav").string();
    writeNoise(whole, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 500);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cut = (folder / "cut.wav").string();
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() - 1000);
    const MonoAudio got = readWavMono(cut);
    EXPECT_EQ(got.samples.size(), 500u - 1000 / 6 - 1);
    EXPECT_EQ(got.samples, readMono(cut).samples);

    const std::string alaw = (folder / "alaw.wav").string();
    writeNoise(alaw, SF_FORMAT_WAV | SF_FORMAT_ALAW, 1, 10);
    const std::string aiff = (folder / "sound.aiff").string();
    writeNoise(aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 10);
    const std::string header = (folder / "header.wav").string();
    std::ofstream(header, std::ios::binary) << bytes.substr(0, 30);
    struct Case
    {
        std::string path;
        const char* error;
    };
    const Case cases[] = {
        {(folder / "missing.wav").string(), "cannot be opened"},
        {aiff, "not a WAV file (no RIFF WAVE header)"},
        {alaw, "format code 6 is not one this reader knows"},
        {header, "cut short in the format chunk"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        try
        {
            readWavMono(c.path);
            ADD_FAILURE() << "no error";
        }
        catch (const AudioFileError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

} // namespace
