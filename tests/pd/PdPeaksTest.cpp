// tarno.peaks~ in real Pd with DSP on: a sound file loaded into a table and
// played with tabplay~ gives the frames tarno-max's play gives for the same
// file, and wired into tarno.voiceallocator it gives the voices the sound
// holds, released once it has faded into silence.
//
// The file's samples are 16-bit, exact in Pd's 32-bit floats, so both
// hosts analyse the very same input in double precision; what differs is
// how Pd sends a number (a 32-bit float) and writes it (six significant
// digits). The frames are compared within a relative 1e-5, and their count
// exactly: tabplay~ says it is done at the end of the block in which the
// file ended, DSP goes off before the next one, so Pd plays the file and
// the rest of its last 64-sample block, as tarno-max does.

#include "PdSession.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;

constexpr double kRate = 44100.0;
const double kPi = std::acos(-1.0);

// A mono 16-bit WAV, byte by byte.
void writeWav(const std::filesystem::path& file, const std::vector<double>& x)
{
    std::string bytes;
    auto put = [&bytes](std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const auto dataBytes = static_cast<std::uint32_t>(2 * x.size());
    bytes += "RIFF";
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (const double v : x)
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0))), 2);
    writeText(file, bytes);
}

// Partials (frequency, amplitude) for `count` samples, faded out over the
// last `fade`, then `silence` samples of nothing.
std::vector<double> partials(const std::vector<std::pair<double, double>>& parts, int count,
                             int fade, int silence)
{
    std::vector<double> x;
    for (int n = 0; n < count + silence; ++n)
    {
        const double gain = n < count - fade ? 1.0
                            : n < count      ? 0.5 + 0.5 * std::cos(kPi * (n - count + fade) / fade)
                                             : 0.0;
        double v = 0.0;
        for (const auto& [freqHz, amp] : parts)
            v += amp * std::sin(2.0 * kPi * freqHz * n / kRate);
        x.push_back(gain * v);
    }
    return x;
}

// Plays in.wav from a table through tarno.peaks~ (and on into `voiceBox`,
// when given) and writes every list of the last object's outlets to
// out.txt as "OUTLET atoms...;". When tabplay~ is done, DSP goes off; the
// clocks still due then run before the file is written.
std::string filePlayerPatch(const std::string& voiceBox)
{
    const bool chain = !voiceBox.empty();
    std::ostringstream p;
    p << "#N canvas 0 50 700 500 10;\n"
      << "#X obj 10 10 loadbang;\n"                              // 0
      << "#X obj 10 30 t b b b;\n"                               // 1
      << "#X msg 250 30 read -resize in.wav snd;\n"              // 2
      << "#X obj 250 50 soundfiler;\n"                           // 3
      << "#X obj 400 10 table snd;\n"                            // 4
      << "#X msg 130 50 \\; pd dsp 1;\n"                         // 5
      << "#X obj 10 70 tabplay~ snd;\n"                          // 6
      << "#X obj 10 100 tarno.peaks~;\n"                         // 7
      << "#X obj 10 130 " << (chain ? voiceBox : "t a") << ";\n" // 8
      << "#X obj 10 170 list prepend 0;\n"                       // 9
      << "#X obj 110 170 list prepend 1;\n"                      // 10
      << "#X obj 210 170 list prepend 2;\n"                      // 11
      << "#X obj 10 200 list prepend add;\n"                     // 12
      << "#X obj 10 220 list trim;\n"                            // 13
      << "#X obj 10 240 textfile;\n"                             // 14
      << "#X obj 300 100 t b b;\n"                               // 15
      << "#X msg 400 120 \\; pd dsp 0;\n"                        // 16
      << "#X obj 300 140 delay 100;\n"                           // 17
      << "#X obj 300 160 t b b;\n"                               // 18
      << "#X msg 300 200 write out.txt;\n"                       // 19
      << "#X msg 420 200 \\; pd quit;\n"                         // 20
      << "#X connect 0 0 1 0;\n#X connect 1 2 2 0;\n#X connect 2 0 3 0;\n"
      << "#X connect 1 1 5 0;\n#X connect 1 0 6 0;\n#X connect 6 0 7 0;\n"
      << "#X connect 9 0 12 0;\n#X connect 10 0 12 0;\n#X connect 11 0 12 0;\n"
      << "#X connect 12 0 13 0;\n#X connect 13 0 14 0;\n#X connect 6 1 15 0;\n"
      << "#X connect 15 1 16 0;\n#X connect 15 0 17 0;\n#X connect 17 0 18 0;\n"
      << "#X connect 18 1 19 0;\n#X connect 19 0 14 0;\n#X connect 18 0 20 0;\n";
    if (chain)
        p << "#X connect 7 0 8 0;\n#X connect 7 1 8 1;\n#X connect 8 0 9 0;\n"
          << "#X connect 8 1 10 0;\n#X connect 8 2 11 0;\n";
    else
        p << "#X connect 7 0 9 0;\n#X connect 7 1 10 0;\n";
    return p.str();
}

// Lists by outlet, in the order they came.
struct Lists
{
    std::vector<std::vector<double>> byOutlet[3];
};

Lists pdLists(const PdSession& s)
{
    Lists lists;
    for (const auto& m : messagesOf(s.read("out.txt")))
    {
        EXPECT_FALSE(m.empty());
        if (m.empty())
            continue;
        std::vector<double> values;
        for (std::size_t i = 1; i < m.size(); ++i)
            values.push_back(std::stod(m[i]));
        lists.byOutlet[std::stoi(m[0])].push_back(values);
    }
    return lists;
}

class PdPeaks : public ::testing::Test
{
  protected:
    PdSession session{std::string("peaks-") +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name()};

    Lists runPd(const std::string& voiceBox)
    {
        session.write("player.pd", filePlayerPatch(voiceBox));
        const PdRun run = session.run({"player.pd"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(linesWith(run.output, "error").empty()) << run.output;
        return pdLists(session);
    }
};

TEST_F(PdPeaks, GivesTheFramesTarnoMaxPlaysFromTheSameFile)
{
    // 10742 samples: the last frame's window ends in the silence that fills
    // up the last block, at 10752 = 2048 + 17 * 512; a block less loses it.
    writeWav(
        session.dir() / "in.wav",
        partials({{220.0, 0.4}, {661.0, 0.2}, {1500.0, 0.05}, {3210.0, 0.01}}, 9000, 1024, 1742));
    session.write("play.txt", "new tarno.peaks~\nplay in.wav\n");
    const std::string command = "cd " + quoted(session.dir().string()) + " && " +
                                quoted(TARNO_MAX_TOOL) +
                                " --strict --format json play.txt > play.json";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Lists expected;
    std::istringstream json(session.read("play.json"));
    for (std::string line; std::getline(json, line);)
    {
        const auto event = nlohmann::json::parse(line);
        ASSERT_EQ(event.at("event"), "outlet") << line;
        expected.byOutlet[event.at("outlet").get<int>()].push_back(
            event.at("atoms").get<std::vector<double>>());
    }
    ASSERT_EQ(expected.byOutlet[0].size(), 18u);

    const Lists got = runPd("");
    for (int outlet = 0; outlet < 2; ++outlet)
    {
        SCOPED_TRACE(outlet);
        ASSERT_EQ(got.byOutlet[outlet].size(), expected.byOutlet[outlet].size());
        for (std::size_t k = 0; k < expected.byOutlet[outlet].size(); ++k)
        {
            SCOPED_TRACE(k);
            const auto& want = expected.byOutlet[outlet][k];
            const auto& have = got.byOutlet[outlet][k];
            ASSERT_EQ(have.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_NEAR(have[i], want[i], 1e-5 * std::abs(want[i]));
        }
    }
}

TEST_F(PdPeaks, IntoTheAllocatorGivesTheVoicesAndReleasesThemInSilence)
{
    const int sound = 22050, fade = 2048;
    writeWav(session.dir() / "in.wav",
             partials({{440.0, 0.5}, {1000.0, 0.25}}, sound, fade, 2 * 2048 + 4096));
    const Lists got = runPd("tarno.voiceallocator 4");
    const auto& states = got.byOutlet[2];
    ASSERT_EQ(states.size(), got.byOutlet[0].size());
    ASSERT_GT(states.size(), 30u);
    EXPECT_EQ(states[0], (std::vector<double>{1, 1, 0, 0}));
    for (std::size_t k = 1; k <= static_cast<std::size_t>(sound - fade - 2048) / 512; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(states[k], (std::vector<double>{2, 2, 0, 0}));
        const auto& freqs = got.byOutlet[0][k];
        const auto& mags = got.byOutlet[1][k];
        EXPECT_LT(std::abs(1200.0 * std::log2(freqs[0] / 440.0)), 1.0);
        EXPECT_LT(std::abs(1200.0 * std::log2(freqs[1] / 1000.0)), 1.0);
        EXPECT_LT(std::abs(20.0 * std::log10(mags[0] / 0.5)), 0.1);
        EXPECT_LT(std::abs(20.0 * std::log10(mags[1] / 0.25)), 0.1);
    }
    bool released[2] = {false, false};
    for (const auto& s : states)
        for (std::size_t v = 0; v < 2; ++v)
            released[v] = released[v] || s[v] == 3;
    EXPECT_TRUE(released[0] && released[1]);
    EXPECT_EQ(states.back(), (std::vector<double>{0, 0, 0, 0}));
}

} // namespace
