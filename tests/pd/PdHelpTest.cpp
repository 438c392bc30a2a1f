// The help patch's example, run headless in real Pd as a user would run it:
// the test sound on, DSP on, four seconds of (batch) time. The example's
// resynthesis level, which it sends to "tarno-help-level", must show that
// the voices sound, and the console must show no error. It runs once from
// the sources and once from the installed library folder, with nothing but
// that folder on Pd's path, which also shows that the folder holds
// everything the help needs.

#include "PdSession.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;

const char* kDriver = R"(#N canvas 0 50 450 300 10;
#X obj 10 10 loadbang;
#X obj 10 30 t b b;
#X msg 100 50 \; tarno-help-play 1 \; pd dsp 1;
#X obj 10 60 delay 4000;
#X obj 200 100 r tarno-help-level;
#X obj 200 120 max;
#X obj 10 150 f;
#X obj 10 170 print peak-level;
#X msg 10 200 \; pd quit;
#X obj 10 90 t b b;
#X connect 0 0 1 0;
#X connect 1 1 2 0;
#X connect 1 0 3 0;
#X connect 4 0 5 0;
#X connect 5 0 5 1;
#X connect 5 0 6 1;
#X connect 3 0 9 0;
#X connect 9 1 6 0;
#X connect 9 0 8 0;
#X connect 6 0 7 0;
)";

const char* const kHelpPatches[] = {"tarno.voiceallocator-help.pd", "tarno.voicekeeper-help.pd"};

void expectExampleSounds(const PdSession& session, const std::string& help,
                         const std::vector<std::string>& searchPath)
{
    SCOPED_TRACE(help);
    session.write("drive.pd", kDriver);
    const PdRun run = session.run({help, "drive.pd"}, searchPath);
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_TRUE(linesWith(run.output, "error").empty()) << run.output;
    EXPECT_TRUE(linesWith(run.output, "couldn't create").empty()) << run.output;
    const auto levels = linesWith(run.output, "peak-level: ");
    ASSERT_EQ(levels.size(), 1u) << run.output;
    // Pd's dB: 100 is a full-scale RMS of 1; silence is 0. The test sound's
    // partials are at 0.3, 0.2 and 0.1, so a working bank lands near 80.
    const double peakDb = std::atof(levels[0].substr(levels[0].find(": ") + 2).c_str());
    EXPECT_GT(peakDb, 60.0) << run.output;
}

TEST(PdHelp, ExampleSoundsFromTheSources)
{
    for (const char* help : kHelpPatches)
    {
        const PdSession session(std::string("help-sources-") + help);
        expectExampleSounds(session, std::string(TARNO_PD_HELP_DIR) + "/" + help,
                            {TARNO_PD_EXTERNALS_DIR});
    }
}

TEST(PdHelp, ExampleSoundsFromTheInstalledLibraryFolder)
{
    const PdSession session("help-installed");
    const std::string install =
        quoted(TARNO_CMAKE_COMMAND) + " --install " + quoted(TARNO_BUILD_DIR) + " --component " +
        TARNO_PD_PACKAGE_COMPONENT + " --prefix " + quoted(session.dir().string()) + " > " +
        quoted((session.dir() / "install.log").string()) + " 2>&1";
    ASSERT_EQ(std::system(install.c_str()), 0) << session.read("install.log");
    const std::string folder = (session.dir() / "tarno").string();
    for (const char* file :
         {"tarno.voiceallocator.l_amd64", "tarno.voicekeeper.l_amd64",
          "tarno.voiceallocator-help.pd", "tarno.voicekeeper-help.pd",
          "tarno.voiceallocator-voice.pd", "tarno-meta.pd", "README.md", "LICENSE"})
        EXPECT_TRUE(session.exists(std::string("tarno/") + file)) << file;
    for (const char* help : kHelpPatches)
        expectExampleSounds(session, folder + "/" + help, {folder});
}

} // namespace
