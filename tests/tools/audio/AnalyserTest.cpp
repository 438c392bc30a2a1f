// Sound files, and the built tarno-analyse: its errors, and its frames
// against the object's streaming analysis of the same file.

#include "AudioTestSupport.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "tools/analyse/AudioFile.hpp"

#include <gtest/gtest.h>
#include <sndfile.h>

namespace
{

using namespace tarno::tools;
using namespace tarno::analysis;
using namespace tarno::testsupport;

constexpr double kRate = 44100.0;

TEST(AudioFile, MixesChannelsToMonoAndWritesWhatItReads)
{
    TempFolder folder("mix");
    const std::string stereo = (folder / "stereo.wav").string();
    {
        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(stereo.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        const float frames[] = {0.5f, 0.0f, -0.25f, 0.75f, 1.0f, 1.0f};
        ASSERT_EQ(sf_writef_float(f, frames, 3), 3);
        sf_close(f);
    }
    const MonoAudio mono = readMono(stereo);
    EXPECT_EQ(mono.sampleRate, 48000.0);
    ASSERT_EQ(mono.samples.size(), 3u);
    EXPECT_FLOAT_EQ(mono.samples[0], 0.25f);
    EXPECT_FLOAT_EQ(mono.samples[1], 0.25f);
    EXPECT_FLOAT_EQ(mono.samples[2], 1.0f);

    // 24-bit: within one step; beyond full scale clipped, not wrapped.
    const std::string out = (folder / "out.wav").string();
    writeWav(out, {0.5f, -0.3f, 1.7f, -2.0f}, 22050.0);
    const MonoAudio back = readMono(out);
    EXPECT_EQ(back.sampleRate, 22050.0);
    ASSERT_EQ(back.samples.size(), 4u);
    EXPECT_NEAR(back.samples[0], 0.5f, 1e-6);
    EXPECT_NEAR(back.samples[1], -0.3f, 1e-6);
    EXPECT_NEAR(back.samples[2], 1.0f, 1e-6);
    EXPECT_NEAR(back.samples[3], -1.0f, 1e-6);

    EXPECT_THROW(readMono((folder / "missing.wav").string()), AudioFileError);
    EXPECT_THROW(writeWav((folder / "no/such/folder.wav").string(), {0.0f}, 44100.0),
                 AudioFileError);
}

TEST(TarnoAnalyse, ReportsBadInputWithAClearErrorAndStatus)
{
    TempFolder folder("analyse-errors");
    const std::string shortWav = (folder / "short.wav").string();
    writeWav(shortWav, sine(440.0, 0.5, 1000, kRate), kRate);
    const std::string longWav = (folder / "long.wav").string();
    writeWav(longWav, sine(440.0, 0.5, 8192, kRate), kRate);
    std::ofstream(folder / "text.wav") << "not a sound\n";
    const std::string text = (folder / "text.wav").string();
    const std::string out = (folder / "out.frames").string();

    const struct
    {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"'" + (folder / "missing.wav").string() + "' '" + out + "'", 1, "cannot read"},
        {"'" + text + "' '" + out + "'", 1, "cannot read"},
        {"'" + shortWav + "' '" + out + "'", 1, "shorter than one window"},
        {"'" + longWav + "' '" + (folder / "no/dir/x.frames").string() + "'", 1, "cannot write"},
        {"--hop 0 '" + longWav + "' '" + out + "'", 2, "--hop"},
        {"--window kaiser '" + longWav + "' '" + out + "'", 2, "--window"},
        {"--fft-size 1000 '" + longWav + "' '" + out + "'", 2, "FFT size"},
        {"'" + longWav + "'", 2, "OUT"},
        {"--size 1024 --hop 256 --window hann '" + longWav + "' '" + out + "'", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = folder.run(TARNO_ANALYSE_TOOL, c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }

    // The last run: (8192 - 1024) / 256 + 1 frames, after the header.
    std::ifstream in(out);
    std::string line;
    int frames = 0;
    bool settings = false;
    while (std::getline(in, line))
    {
        if (line.rfind("# settings: rate=44100 window=1024 hop=256", 0) == 0)
            settings = true;
        if (!line.empty() && line[0] != '#')
        {
            ++frames;
            EXPECT_NE(line.find(" | "), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(settings);
    EXPECT_EQ(frames, 29);
}

} // namespace
