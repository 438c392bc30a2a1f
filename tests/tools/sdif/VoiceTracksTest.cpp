// Voices as SDIF tracks: which rows each frame holds and which index each
// run keeps, the phases, and tarno-sdif as a tool, read back with the
// reader.

#include "tools/sdif/VoiceTracks.hpp"

#include "tests/tools/audio/AudioTestSupport.hpp"
#include "tools/resynth/VoiceStream.hpp"
#include "tools/sdif/SdifReader.hpp"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace
{

using namespace tarno::tools;

// Doubles, since addFrame takes states as a row of numbers like the amplitudes and frequencies. In
// the cases below, A opens a run, S carries it on, T ends one run and opens the next in the same
// frame, and R and O leave the slot without a row.
constexpr double O = 0, A = 1, S = 2, R = 3, T = 4; // state codes

// Takes frames of slots and gives every slot the same amplitude and frequency, so the states alone
// decide which rows and indices come out.
VoiceStream streamOf(const std::vector<std::vector<double>>& states, double freqHz = 440.0)
{
    VoiceStream voices;
    for (const auto& frame : states)
        voices.addFrame(frame, std::vector<double>(frame.size(), 0.5),
                        std::vector<double>(frame.size(), freqHz));
    return voices;
}

// The test compares times for equality, so it must compute them with this same product, 0.01 * k;
// adding up 0.01 step by step could round differently.
std::vector<double> evenTimes(std::size_t count)
{
    std::vector<double> times;
    for (std::size_t k = 0; k < count; ++k)
        times.push_back(0.01 * static_cast<double>(k));
    return times;
}

// The track index of each row of each frame.
std::vector<std::vector<double>> indicesOf(const std::vector<SdifFrame>& frames)
{
    std::vector<std::vector<double>> out;
    for (const SdifFrame& f : frames)
    {
        // at() throws when a frame has no matrix, so a silent frame must still carry one, with
        // zero rows, which becomes an empty list here.
        const SdifMatrix& m = f.matrices.at(0);
        std::vector<double> rows;
        for (std::uint32_t r = 0; r < m.rows; ++r)
            rows.push_back(m.at(r, 0));
        out.push_back(rows);
    }
    return out;
}

// Compares the index column of each frame with a table. In the two-slot case, slot 1 sounds first
// and gets 1; slot 0 starts a frame later and gets 2, yet its row comes first because rows follow
// slot order, hence {2, 1}. Slot 1 then releases and attacks again as 3: an index is not used
// twice.
TEST(VoiceTracks, EveryRunOfASlotIsOneTrackWithAnIndexOfItsOwn)
{
    const struct
    {
        const char* what;
        std::vector<std::vector<double>> states; // frames of slots
        // One list per frame, in slot order; {} is a frame that is present but has no rows.
        std::vector<std::vector<double>> indices;
    } cases[] = {
        {"attack, sustain, release", {{A}, {S}, {S}, {R}, {O}}, {{1}, {1}, {1}, {}, {}}},
        {"a retrigger starts a track", {{A}, {S}, {T}, {S}}, {{1}, {1}, {2}, {2}}},
        {"a sustain after silence starts a track", {{S}, {S}, {O}, {S}}, {{1}, {1}, {}, {2}}},
        {"an attack while sounding starts a track", {{A}, {A}}, {{1}, {2}}},
        {"two slots, indices in the order runs start",
         {{O, A}, {A, S}, {S, R}, {R, A}},
         {{1}, {2, 1}, {2}, {3}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const VoiceStream voices = streamOf(c.states);
        const auto frames = voiceTracks(voices, evenTimes(voices.frames.size()));
        // Silent frames count too: the first case puts in five frames and must get five back,
        // though the last two hold no rows.
        ASSERT_EQ(frames.size(), c.states.size());
        EXPECT_EQ(indicesOf(frames), c.indices);
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            EXPECT_EQ(frames[k].signature, sdifSignature("1TRC"));
            EXPECT_EQ(frames[k].timeSec, 0.01 * static_cast<double>(k));
            // The columns of a 1TRC matrix are index, frequency, amplitude and phase; the width
            // holds even when there are no rows.
            EXPECT_EQ(frames[k].matrices[0].columns, 4u);
        }
    }
}

// The phase advances by the mean of the two frequencies times the hop. From frame 1 to frame 2
// that is (125 + 375) / 2 = 250 Hz over 0.010 s, so 2.5 turns, and half a turn is left after
// wrapping.
TEST(VoiceTracks, PhaseFollowsTheFrequencyAcrossEachHop)
{
    VoiceStream voices;
    // 125 Hz for 1 ms is an eighth of a turn; then a glide to 375 Hz over
    // 10 ms, 2.5 turns: half a turn past whole ones.
    const double freqs[] = {125.0, 125.0, 375.0, 375.0};
    // The last frame is a retrigger, so its phase must be 0 again. Had the run gone on, 375 Hz for
    // 10 ms would add 3.75 turns and give 3 pi / 4 instead.
    const double states[] = {A, S, S, T};
    for (int k = 0; k < 4; ++k)
        voices.addFrame({states[k]}, {0.5}, {freqs[k]});
    // Doubles are asked for because single precision could not hold a phase near 4 to the 1e-9
    // tolerance below.
    const auto frames = voiceTracks(voices, {0.0, 0.001, 0.011, 0.021}, SdifDataType::float64);
    const double pi = std::acos(-1.0);
    const double expected[] = {0.0, pi / 4.0, pi / 4.0 + pi, 0.0};
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const SdifMatrix& m = frames[k].matrices[0];
        EXPECT_EQ(m.dataType, SdifDataType::float64);
        EXPECT_EQ(m.at(0, 1), freqs[k]);
        EXPECT_EQ(m.at(0, 2), 0.5);
        EXPECT_NEAR(m.at(0, 3), expected[k], 1e-9);
    }
}

// Runs the tool as a process of its own. SetUp writes the inputs into the test's folder, run()
// starts the tool and readBack() parses what it left in out.sdif.
class TarnoSdif : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Two frames of two slots, each sent as states (outlet 2), magnitudes (outlet 1) and then
        // frequencies (outlet 0). Slot 0 attacks and then sustains, slot 1 is silent and then
        // attacks, so the second frame should hold tracks 1 and 2. The stream is a temporary, so
        // the file is closed before the tool starts.
        std::ofstream(path("voices.json"))
            << R"({"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1.0,0.0]}
{"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5,0.0]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[440.0,0.0]}
{"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[2.0,1.0]}
{"event":"outlet","object":1,"outlet":1,"selector":"list","atoms":[0.5,0.25]}
{"event":"outlet","object":1,"outlet":0,"selector":"list","atoms":[441.0,660.0]}
)";
        // The times agree with the settings line: (50 + 0) / 8000 = 0.00625 and (50 + 10) / 8000 =
        // 0.0075.
        std::ofstream(path("voices.frames"))
            << "# tarno-analyse x.wav\n# settings: rate=8000 window=100 hop=10\n"
               "# times 0.006250 0.007500\n440 | 0.5\n441 660 | 0.5 0.25\n";
        // One time only, against the two frames in voices.json, to provoke the count mismatch.
        std::ofstream(path("short.frames")) << "# settings: rate=8000 window=100 hop=10\n"
                                               "# times 0.006250\n";
    }

    std::string path(const std::string& name) const { return (mFolder / name).string(); }

    tarno::testsupport::ToolRun run(const std::string& arguments) const
    {
        return mFolder.run(TARNO_SDIF_TOOL, arguments);
    }

    std::vector<SdifFrame> readBack() const
    {
        // Binary mode keeps the bytes as they are on platforms whose text mode translates line
        // ends.
        std::ifstream in(path("out.sdif"), std::ios::binary);
        SdifReader reader(in);
        std::vector<SdifFrame> frames;
        while (auto f = reader.next())
            frames.push_back(std::move(*f));
        return frames;
    }

    // A folder for each test: ctest runs them side by side.
    tarno::testsupport::TempFolder mFolder{
        std::string("sdif-") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Covers the three sources of frame times. A frames file alone gives its listed times; with --hop
// 20 the time is worked out from its rate and window, (50 + 20) / 8000 = 0.00875; with neither,
// the defaults put frame 1 at (1024 + 512) / 44100.
TEST_F(TarnoSdif, WritesTracksAtTheFramesTimes)
{
    // Starts with a space because the options are joined straight onto it; the quotes keep paths
    // with spaces whole.
    const std::string files = " '" + path("voices.json") + "' '" + path("out.sdif") + "'";
    const struct
    {
        std::string options;
        double secondTime;
        SdifDataType type;
    } cases[] = {
        {"--frames '" + path("voices.frames") + "'", 0.0075, SdifDataType::float32},
        {"--frames '" + path("voices.frames") + "' --hop 20 --float64", (50.0 + 20.0) / 8000.0,
         SdifDataType::float64},
        {"", (1024.0 + 512.0) / 44100.0, SdifDataType::float32}, // the defaults
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.options);
        const auto r = run(c.options + files);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto frames = readBack();
        ASSERT_EQ(frames.size(), 2u);
        // Exact even for float32 matrices: the frame time has to come back as a double, whatever
        // the data type.
        EXPECT_EQ(frames[1].timeSec, c.secondTime);
        const SdifMatrix& m = frames[1].matrices.at(0);
        EXPECT_EQ(m.dataType, c.type);
        ASSERT_EQ(m.rows, 2u);
        EXPECT_EQ(m.at(0, 0), 1.0); // the first run goes on
        EXPECT_EQ(m.at(1, 0), 2.0);
        EXPECT_EQ(m.at(1, 1), 660.0);
        EXPECT_EQ(m.at(1, 2), 0.25);
    }
}

// Status 2 is for a wrong command line and 1 for files that cannot be used. The --hop 0 case names
// files that were never made, so the option has to be refused before they are opened.
TEST_F(TarnoSdif, ReportsBadInputWithAClearErrorAndStatus)
{
    std::ofstream(path("bad.json")) << "{oops\n";
    const std::string out = " '" + path("out.sdif") + "'";
    const struct
    {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"'" + path("voices.json") + "'", 2, "give VOICES.json and OUT.sdif"},
        {"--hop 0 a b", 2, "--hop"},
        {"'" + path("missing.json") + "'" + out, 1, "cannot read"},
        {"'" + path("bad.json") + "'" + out, 1, "bad.json: line 1: not a JSON line"},
        {"--frames '" + path("short.frames") + "' '" + path("voices.json") + "'" + out, 1,
         "gives 1 frame times for 2 frames of voices"},
        {"'" + path("voices.json") + "' '" + path("no/such/folder/out.sdif") + "'", 1,
         "cannot write"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const auto r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Looks for a part of the message, so the program name or path around it is free to vary.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

#ifdef TARNO_MAX_TOOL
// tarno-max's frames command takes the tracks back: each SDIF frame's rows
// become one frame into test.echo (magnitudes into inlet 1, then the
// frequencies), and a file cut short is a line error that names it.
TEST_F(TarnoSdif, TarnoMaxPlaysItsTracksBackAsFrames)
{
    const auto r = run("'" + path("voices.json") + "' '" + path("out.sdif") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream whole(path("out.sdif"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    // Five bytes off the end damage only the last frame; the first is still whole.
    std::ofstream(path("cut.sdif"), std::ios::binary) << bytes.substr(0, bytes.size() - 5);
    std::ofstream(path("play.txt")) << "new test.echo\nframes out.sdif\nframes cut.sdif\n";
    const std::string command = std::string("'") + TARNO_MAX_TOOL + "' --module '" +
                                TARNO_TEST_ECHO_MODULE + "' '" + path("play.txt") + "' >'" +
                                path("out.txt") + "' 2>'" + path("err.txt") + "'";
    // system() returns a wait status, not the exit code, so it has to be taken apart with the
    // WIFEXITED and WEXITSTATUS macros.
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1);
    std::ifstream out(path("out.txt"));
    const std::string printed((std::istreambuf_iterator<char>(out)), {});
    // Just the two frames of out.sdif. The whole first frame of cut.sdif must not be played
    // either, so a damaged file sends nothing.
    EXPECT_EQ(printed, "outlet 1: 0.5\n"
                       "outlet 0: 440.\n"
                       "outlet 1: 0.5 0.25\n"
                       "outlet 0: 441. 660.\n");
    std::ifstream err(path("err.txt"));
    const std::string errors((std::istreambuf_iterator<char>(err)), {});
    EXPECT_EQ(errors.rfind(path("play.txt") + ":3: " + path("cut.sdif") + ": ", 0), 0u) << errors;
}
#endif

} // namespace
