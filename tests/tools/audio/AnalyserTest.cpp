// Sound files, and the built tarno-analyse: its errors, and its frames
// against the object's streaming analysis of the same file.

#include "AudioTestSupport.hpp"
#include "analysis/PeakAnalyser.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/peaks/PeaksClient.hpp"
#include "core/TarnoTensor.hpp"
#include "tools/analyse/AudioFile.hpp"
#include "tools/analyse/FramesFile.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sndfile.h>

namespace
{

using namespace tarno::tools;
using namespace tarno::analysis;
using namespace tarno::testsupport;

// Checks the reading and writing of sound files, then runs the built tarno-analyse and tarno-max
// on files made here and compares their output with analyses run in this process. Each test keeps
// its files in a TempFolder of its own, so the tests share no files and can run in any order.
// Where two analyses must agree, both start from samples read back from the written file, because
// storing them at 24 bits changes them slightly. The frames are then compared exactly, as lines of
// text or as doubles.
constexpr double kRate = 44100.0;

// The stereo file is written with libsndfile directly, so that readMono is checked against
// something other than writeWav; the second half then sends mono samples through both.
TEST(AudioFile, MixesChannelsToMonoAndWritesWhatItReads)
{
    TempFolder folder("mix");
    const std::string stereo = (folder / "stereo.wav").string();
    {
        SF_INFO info{};
        // When a file is opened for writing, libsndfile takes the rate, channel count and format
        // from this struct, so all three must be set first.
        info.samplerate = 48000;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(stereo.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        const float frames[] = {0.5f, 0.0f, -0.25f, 0.75f, 1.0f, 1.0f};
        // The count is in frames, not floats: six interleaved values make three stereo frames,
        // whose means are (0.5 + 0) / 2 = 0.25, (-0.25 + 0.75) / 2 = 0.25 and 1.
        ASSERT_EQ(sf_writef_float(f, frames, 3), 3);
        // Closing completes the file on disk; it must come before readMono opens the same path.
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
    // One 24-bit step is 2^-23, about 1.2e-7, so 1e-6 leaves room for a few steps of rounding.
    EXPECT_NEAR(back.samples[0], 0.5f, 1e-6);
    EXPECT_NEAR(back.samples[1], -0.3f, 1e-6);
    EXPECT_NEAR(back.samples[2], 1.0f, 1e-6);
    EXPECT_NEAR(back.samples[3], -1.0f, 1e-6);

    EXPECT_THROW(readMono((folder / "missing.wav").string()), AudioFileError);
    EXPECT_THROW(writeWav((folder / "no/such/folder.wav").string(), {0.0f}, 44100.0),
                 AudioFileError);
}

// Runs the tool once per row and checks both its exit status and a part of its error text. Status
// 1 goes with files that cannot be used, 2 with a faulty command line.
TEST(TarnoAnalyse, ReportsBadInputWithAClearErrorAndStatus)
{
    TempFolder folder("analyse-errors");
    const std::string shortWav = (folder / "short.wav").string();
    writeWav(shortWav, sine(440.0, 0.5, 1000, kRate), kRate);
    const std::string longWav = (folder / "long.wav").string();
    writeWav(longWav, sine(440.0, 0.5, 8192, kRate), kRate);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(folder / "text.wav") << "not a sound\n";
    const std::string text = (folder / "text.wav").string();
    const std::string out = (folder / "out.frames").string();

    // Paths stand in single quotes because the arguments go through a shell. The rows share one
    // output path, and the successful row must stay last: the checks after the loop read the file
    // it leaves.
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
        // An empty message is found in any string, so the successful row is judged by its status
        // alone.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }

    // The last run: (8192 - 1024) / 256 + 1 frames, after the header.
    std::ifstream in(out);
    std::string line;
    int frames = 0;
    bool settings = false;
    while (std::getline(in, line))
    {
        // With a start position of 0, rfind can match at the beginning of the line only, which
        // makes this a prefix test.
        if (line.rfind("# settings: rate=44100 window=1024 hop=256", 0) == 0)
            settings = true;
        if (!line.empty() && line[0] != '#')
        {
            ++frames;
            // The sine sounds through the whole file, so each frame line must hold at least one
            // pair of frequency and magnitude.
            EXPECT_NE(line.find(" | "), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(settings);
    EXPECT_EQ(frames, 29);
}

// The object's analysis, fed the file's samples in vectors as a host plays
// it, writes the very frames tarno-analyse writes for the file.
TEST(TarnoAnalyse, WritesTheFramesTheObjectMakesOfTheSameFile)
{
    TempFolder folder("analyse-object");
    std::vector<float> x = sine(440.0, 0.3, 30000, kRate);
    // The second partial enters after sample 12000, so the frames to be compared do not all hold
    // the same peaks. The noise has a fixed seed, which makes each run of the test repeat the
    // last.
    const auto upper = sine(2777.0, 0.05, x.size(), kRate, 1.0);
    std::mt19937 rng(5);
    std::normal_distribution<float> noise(0.0f, 1e-3f);
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] += (n > 12000 ? upper[n] : 0.0f) + noise(rng);
    const std::string wav = (folder / "in.wav").string();
    writeWav(wav, x, kRate);
    const std::string toolFrames = (folder / "tool.frames").string();
    const ToolRun run = folder.run(TARNO_ANALYSE_TOOL, "'" + wav + "' '" + toolFrames + "'");
    ASSERT_EQ(run.status, 0) << run.err;

    namespace pk = tarno::client::peaks;
    pk::PeaksParameterSet set(pk::peaksParameters);
    set.view().keepConstrained(true);
    tarno::client::TarnoContext context;
    pk::PeaksClient object(set.view(), context);
    // The object gets the samples as stored in the file, not x itself; otherwise the 24-bit
    // rounding could show up as differences in the frames.
    const MonoAudio audio = readMono(wav);
    ASSERT_EQ(object.prepare(audio.sampleRate, 64).status(), tarno::client::Result::kOk);
    tarno::TarnoTensor<double, 2> rows;
    rows.resize(2, pk::kMaxPeaks);
    // Row 0 receives the frequencies and row 1 the magnitudes of one frame, with room for
    // kMaxPeaks of each.
    tarno::TarnoTensorViewList views{rows.row(0), rows.row(1)};
    const std::vector<double> samples(audio.samples.begin(), audio.samples.end());
    std::vector<PeakFrame> frames;
    for (std::size_t start = 0; start < samples.size(); start += 64)
    {
        // 30000 is not a multiple of 64: after 468 full vectors the last call passes the remaining
        // 48 samples, so that nothing is read past the end.
        object.perform(samples.data() + start,
                       static_cast<long>(std::min<std::size_t>(64, samples.size() - start)));
        // The frames are taken out after each vector until none is left. The views are reused by
        // the next popFrame, so the peaks are copied into a PeakFrame first.
        for (std::int64_t count; (count = object.popFrame(views)) != pk::PeaksClient::kNoFrame;)
        {
            PeakFrame frame;
            for (std::int64_t i = 0; i < count; ++i)
                frame.peaks.push_back(SpectralPeak{views[0][i], views[1][i]});
            frames.push_back(frame);
        }
    }
    std::ostringstream objectText;
    writeFramesFile(objectText, "object", AnalysisSettings{}, audio.sampleRate, frames);

    // Drops the header, which names the source and so differs between the two texts, but keeps
    // empty lines, so that a stray one would show as a difference.
    const auto frameLines = [](std::istream& in)
    {
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.empty() || line[0] != '#')
                lines.push_back(line);
        return lines;
    };
    std::ifstream toolText(toolFrames);
    std::istringstream objectLines(objectText.str());
    const auto expected = frameLines(toolText);
    const auto got = frameLines(objectLines);
    // Whole windows that fit: (30000 - 2048) / 512 + 1 = 55 in integer division. Checking the
    // count first keeps two empty outputs from passing as equal.
    ASSERT_EQ(expected.size(), (x.size() - 2048) / 512 + 1);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], expected[k]) << "frame " << k;
}

// tarno-max's play: a file through tarno.peaks~ gives, at the file's rate
// and in any vector size, the frames the analysis finds in it.
TEST(TarnoMaxPlay, GivesTheFramesOfTheAnalysis)
{
    TempFolder folder("play");
    const double rate = 22050.0;
    // Stereo at 24 bits: the channels differ, and mix to the analysed sound.
    const std::size_t count = 2048 + 20 * 512 + 30;
    const auto left = sine(440.0, 0.3, count, rate);
    const auto right = sine(1234.5, 0.1, count, rate, 0.5);
    const std::string wav = (folder / "in.wav").string();
    {
        SF_INFO info{};
        info.samplerate = static_cast<int>(rate);
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_24;
        SNDFILE* f = sf_open(wav.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr);
        std::vector<float> frames;
        for (std::size_t n = 0; n < count; ++n)
        {
            frames.push_back(left[n]);
            frames.push_back(right[n]);
        }
        ASSERT_EQ(sf_writef_float(f, frames.data(), static_cast<sf_count_t>(count)),
                  static_cast<sf_count_t>(count));
        sf_close(f);
    }
    const std::vector<float> mixed = readMono(wav).samples;
    for (const std::size_t vector : {64u, 1u, 1024u})
    {
        SCOPED_TRACE(vector);
        // The last vector is filled up with silence, which may finish a
        // frame or two more.
        std::vector<float> played = mixed;
        // Rounds the length up to whole vectors: 12318 samples become 12352 for 64, stay 12318 for
        // 1, and become 13312 for 1024.
        played.resize((count + vector - 1) / vector * vector, 0.0f);
        PeakAnalyser analyser(AnalysisSettings{}, rate);
        const std::vector<PeakFrame> expected = analyser.analyse(played);
        // 13312 samples hold (13312 - 2048) / 512 + 1 = 23 windows; the two shorter lengths still
        // hold 21.
        ASSERT_EQ(expected.size(), vector == 1024 ? 23u : 21u);
        ASSERT_EQ(expected[5].peaks.size(), 2u);
        // The script names in.wav without a folder and the command does not change directory, so
        // the tool has to find the file beside the script.
        std::ofstream(folder / "play.txt") << "new tarno.peaks~\nplay in.wav " << vector << "\n";
        const std::string json = (folder / "play.json").string();
        const std::string command = std::string("'") + TARNO_MAX_TOOL +
                                    "' --strict --format json '" + (folder / "play.txt").string() +
                                    "' >'" + json + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Indexed by outlet: 0 collects the frequencies and 1 the magnitudes, one list per frame
        // in the order of the output lines.
        std::vector<std::vector<double>> lists[2];
        std::ifstream in(json);
        for (std::string line; std::getline(in, line);)
        {
            const auto event = nlohmann::json::parse(line);
            // Any other event, such as a console message, fails the test here before its fields
            // are read as a list.
            ASSERT_EQ(event.at("event"), "outlet") << line;
            lists[event.at("outlet").get<int>()].push_back(
                event.at("atoms").get<std::vector<double>>());
        }
        ASSERT_EQ(lists[0].size(), expected.size());
        ASSERT_EQ(lists[1].size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k)
        {
            SCOPED_TRACE(k);
            ASSERT_EQ(lists[0][k].size(), expected[k].peaks.size());
            for (std::size_t i = 0; i < expected[k].peaks.size(); ++i)
            {
                // Exact equality of doubles: the JSON text must carry enough digits to give back
                // the same values.
                EXPECT_EQ(lists[0][k][i], expected[k].peaks[i].freqHz);
                EXPECT_EQ(lists[1][k][i], expected[k].peaks[i].magLinear);
            }
        }
    }
}

} // namespace
