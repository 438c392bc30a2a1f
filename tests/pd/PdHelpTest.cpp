// The help patches' examples, run headless in real Pd as a user would run
// them, DSP on. Each example sends its resynthesis level to
// "tarno-help-level" and each frame's states to "tarno-help-states". Two
// drivers play them: one turns the voice objects' test sound on for two
// seconds of (batch) time, then off; the other plays the library's sound
// file to its end (the example's file toggle hears "set 0" then). While the
// sound plays the voices must sound; once it stops, tarno.peaks~ sends
// empty frames, and every voice must release and go off. The console must
// show no error, and nothing from the library's objects. Each runs once
// from the sources and once from the installed library folder, with
// nothing but that folder on Pd's path, which also shows that the folder
// holds everything the help needs.

#include "PdSession.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;

const char* kTestSoundDriver = R"(#N canvas 0 50 450 300 10;
#X obj 10 10 loadbang;
#X obj 10 30 t b b;
#X msg 100 50 \; tarno-help-play 1 \; pd dsp 1;
#X obj 10 60 delay 2000;
#X obj 10 80 t b b;
#X msg 100 100 \; tarno-help-play 0;
#X obj 10 120 print sound-off;
#X obj 10 140 delay 2000;
#X msg 10 160 \; pd quit;
#X obj 200 100 r tarno-help-level;
#X obj 200 120 print level;
#X obj 200 150 r tarno-help-states;
#X obj 200 170 print states;
#X connect 0 0 1 0;
#X connect 1 1 2 0;
#X connect 1 0 3 0;
#X connect 3 0 4 0;
#X connect 4 1 5 0;
#X connect 4 0 6 0;
#X connect 4 0 7 0;
#X connect 7 0 8 0;
#X connect 9 0 10 0;
#X connect 11 0 12 0;
)";

// Should the file never end, Pd quits after 20 s of batch time all the same.
const char* kSoundFileDriver = R"(#N canvas 0 50 450 300 10;
#X obj 10 10 loadbang;
#X msg 100 30 \; tarno-help-file 1 \; pd dsp 1;
#X obj 10 60 r tarno-help-file;
#X obj 10 80 route set;
#X obj 10 100 bang;
#X obj 10 120 print sound-off;
#X obj 100 120 delay 2000;
#X msg 10 160 \; pd quit;
#X obj 200 100 r tarno-help-level;
#X obj 200 120 print level;
#X obj 200 150 r tarno-help-states;
#X obj 200 170 print states;
#X obj 100 60 delay 20000;
#X connect 0 0 1 0;
#X connect 2 0 3 0;
#X connect 3 0 4 0;
#X connect 4 0 5 0;
#X connect 4 0 6 0;
#X connect 6 0 7 0;
#X connect 8 0 9 0;
#X connect 10 0 11 0;
#X connect 0 0 12 0;
#X connect 12 0 7 0;
)";

// The numbers of a console line "NAME: n n ...".
std::vector<double> numbersOf(const std::string& line)
{
    std::vector<double> numbers;
    std::istringstream in(line.substr(line.find(": ") + 2));
    for (double n; in >> n;)
        numbers.push_back(n);
    return numbers;
}

struct Example
{
    const char* help;
    const char* driver;
    // The test sound stops with the voices sounding; the file ends in a
    // moment of silence, in which they have released already.
    bool releasesAfterTheSoundStops;
};

const Example kExamples[] = {
    {"tarno.voiceallocator-help.pd", kTestSoundDriver, true},
    {"tarno.voicekeeper-help.pd", kTestSoundDriver, true},
    {"tarno.voiceallocator-help.pd", kSoundFileDriver, false},
    {"tarno.voicekeeper-help.pd", kSoundFileDriver, false},
    {"tarno.peaks~-help.pd", kSoundFileDriver, false},
};

void expectExampleSoundsThenReleases(const PdSession& session, const Example& example,
                                     const std::string& folder,
                                     const std::vector<std::string>& searchPath)
{
    SCOPED_TRACE(std::string(example.help) +
                 (example.driver == kSoundFileDriver ? " (sound file)" : " (test sound)"));
    session.write("drive.pd", example.driver);
    const PdRun run = session.run({folder + "/" + example.help, "drive.pd"}, searchPath);
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_TRUE(linesWith(run.output, "error").empty()) << run.output;
    EXPECT_TRUE(linesWith(run.output, "couldn't create").empty()) << run.output;
    // Nor does any object of the library say a word: the empty frames of
    // silence are what the voice objects expect.
    EXPECT_TRUE(linesWith(run.output, "tarno.").empty()) << run.output;

    // Split the console at the moment the sound stops.
    const std::string marker = "sound-off: bang";
    const auto at = run.output.find(marker);
    ASSERT_NE(at, std::string::npos) << run.output;
    const std::string on = run.output.substr(0, at);
    const std::string off = run.output.substr(at + marker.size());

    // Pd's dB: 100 is a full-scale RMS of 1; silence is 0. The sounds'
    // loudest partials are at 0.2 to 0.3, so a working bank lands near 80.
    double loudest = 0.0;
    for (const auto& line : linesWith(on, "level: "))
        loudest = std::max(loudest, numbersOf(line).at(0));
    EXPECT_GT(loudest, 60.0) << on;

    // Once the sound has stopped, the frames go on: the sounding voices
    // release (3), then every voice is off (0), and the bank falls silent.
    const auto states = linesWith(off, "states: ");
    ASSERT_GT(states.size(), 10u) << off;
    bool released = false;
    for (const auto& line :
         linesWith(example.releasesAfterTheSoundStops ? off : run.output, "states: "))
        for (double s : numbersOf(line))
            released = released || s == 3.0;
    EXPECT_TRUE(released) << off;
    EXPECT_EQ(numbersOf(states.back()), std::vector<double>(8, 0.0)) << states.back();
    const auto levels = linesWith(off, "level: ");
    ASSERT_FALSE(levels.empty()) << off;
    EXPECT_LT(numbersOf(levels.back()).at(0), 1.0) << off;
}

// From the sources the sound file lies with the Max help patches.
TEST(PdHelp, ExampleSoundsAndReleasesFromTheSources)
{
    const std::string sounds = std::string(TARNO_PD_HELP_DIR) + "/../help";
    for (const Example& example : kExamples)
    {
        const PdSession session(std::string("help-sources-") + example.help);
        expectExampleSoundsThenReleases(session, example, TARNO_PD_HELP_DIR,
                                        {TARNO_PD_EXTERNALS_DIR, sounds});
    }
}

TEST(PdHelp, ExampleSoundsAndReleasesFromTheInstalledLibraryFolder)
{
    const PdSession session("help-installed");
    const std::string install =
        quoted(TARNO_CMAKE_COMMAND) + " --install " + quoted(TARNO_BUILD_DIR) + " --component " +
        TARNO_PD_PACKAGE_COMPONENT + " --prefix " + quoted(session.dir().string()) + " > " +
        quoted((session.dir() / "install.log").string()) + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << session.read("install.log");
    const std::string folder = (session.dir() / "tarno").string();
    for (const char* file :
         {"tarno.voiceallocator.l_amd64", "tarno.voicekeeper.l_amd64", "tarno.peaks~.l_amd64",
          "tarno.voiceallocator-help.pd", "tarno.voicekeeper-help.pd", "tarno.peaks~-help.pd",
          "tarno.voiceallocator-voice.pd", "tarno-partials.wav", "tarno-meta.pd", "README.md",
          "LICENSE"})
        EXPECT_TRUE(session.exists(std::string("tarno/") + file)) << file;
    for (const Example& example : kExamples)
        expectExampleSoundsThenReleases(session, example, folder, {folder});
}

} // namespace
