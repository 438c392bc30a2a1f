// The script engine in-process, against the host's test external
// (test.echo: a list on inlet k comes back out of outlet k).

#include "tools/tarnomax/ScriptRunner.hpp"

#include "tools/tarnomax/LineReader.hpp"
#include "tools/tarnomax/ScriptGrammar.hpp"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace
{

using tarno::hostsim::Host;
using tarno::tools::EventWriter;
using tarno::tools::OutputFormat;
using tarno::tools::ScriptRunner;
namespace fs = std::filesystem;

class ScriptRunnerTest : public ::testing::Test
{
  protected:
    void SetUp() override { host.loadModule(TARNO_TEST_ECHO_MODULE); }

    void run(const std::string& script, const fs::path& folder = fs::path())
    {
        std::istringstream in(script);
        runner.runStream(in, "s.txt", folder);
    }

    std::ostringstream out;
    std::ostringstream err;
    Host host;
    EventWriter writer{out, err, OutputFormat::text};
    ScriptRunner runner{host, writer, false};
};

TEST_F(ScriptRunnerTest, RunsEveryCommand)
{
    run("new test.echo @gain 3   # object 1\n"
        "1 0.5 0.25\n"
        "0 list 7\n"
        "0 gain 4\n"
        "get gain\n"
        "new test.echo\n"
        "0 say second\n"
        "use 1\n"
        "0 say first\n"
        "dsp\n"
        "free\n"
        "use 2\n"
        "0 bang\n");
    EXPECT_EQ(out.str(), "outlet 1: 0.5 0.25\n"
                         "outlet 0: 7\n"
                         "attr gain: 4\n"
                         "post: second\n"
                         "post: first\n"
                         "post: dsp 44100 64 0 ok\n"
                         "post: dsp 44100 64 0 ok\n"
                         "post: freed\n"
                         "outlet 0: bang\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(runner.anyFailed());
    EXPECT_EQ(runner.currentObject(), 2);
}

TEST_F(ScriptRunnerTest, BadLinesAreReportedWithTheirLineAndTheRunGoesOn)
{
    struct Case
    {
        std::string line;
        const char* error;
    };
    const Case cases[] = {
        {"foo 1", "unknown command: foo (help lists the commands)"},
        {"1.5 x", "unknown command: 1.5"},
        {"3 1", "inlet 3 does not exist: the object has 2 inlets"},
        {"1", "no message after inlet 1"},
        {"use 9", "object 9 does not exist"},
        {"use", "use needs one object number"},
        {"new", "new needs a class name"},
        {"new test.nothing 4", "no class named \"test.nothing\""},
        {"get nope", "test.echo has no attribute \"nope\""},
        {"get", "get needs one attribute name"},
        {"dsp now", "dsp takes no arguments"},
        {"help me", "help takes no arguments"},
        {"frames", "frames needs one file name"},
        {"get gian", "test.echo has no attribute \"gian\" (did you mean \"gain\"?)"},
        {"new test.ecko", "no class named \"test.ecko\" (did you mean \"test.echo\"?)"},
        {"connet 1 0 1 0", "unknown command: connet (did you mean \"connect\"?)"},
        {"connect 1 0", "connect needs four numbers: OBJECT OUTLET OBJECT INLET"},
        {"connect 1 0 9 0", "object 9 does not exist"},
        {"connect 1 5 1 0", "outlet 5 does not exist: the object has 3 outlets"},
        {"0 say \"open", "unterminated double quote in: 0 say \"open"},
        {std::string("new test.\0echo", 14),
         "the symbol \"test.\\0echo\" holds a NUL byte, which no host symbol can"},
    };
    run("new test.echo\n");
    int lineNumber = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        err.str("");
        EXPECT_FALSE(runner.runLine(c.line, "s.txt", ++lineNumber, fs::path()));
        EXPECT_EQ(err.str(), "s.txt:" + std::to_string(lineNumber) + ": " + c.error + "\n");
    }
    EXPECT_TRUE(runner.anyFailed());
    EXPECT_EQ(runner.currentObject(), 1);
    EXPECT_TRUE(runner.runLine("0 say still here", "s.txt", ++lineNumber, fs::path()));
    EXPECT_EQ(out.str(), "post: still here\n");
}

// What leaves a connected outlet reaches the other object's inlet.
TEST_F(ScriptRunnerTest, ConnectWiresAnOutletIntoAnInlet)
{
    run("new test.echo\nnew test.echo\nconnect 1 0 2 1\nuse 1\n0 list 7\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "outlet 0: 7\noutlet 1: 7\n");
}

TEST_F(ScriptRunnerTest, CommandsThatNeedAnObjectSaySo)
{
    run("0 1\nget gain\nfree\nframes f.txt\nnew test.echo\nfree\n0 1\n");
    const std::string none = ": no current object: create one with new, or choose one with use\n";
    EXPECT_EQ(err.str(), "s.txt:1" + none + "s.txt:2" + none + "s.txt:3" + none + "s.txt:4" + none +
                             "s.txt:7" + none);
}

TEST_F(ScriptRunnerTest, StrictModeStopsAtTheFirstFailure)
{
    std::ostringstream strictOut;
    EventWriter strictWriter(strictOut, err, OutputFormat::text);
    ScriptRunner strict(host, strictWriter, true);
    std::istringstream in("new test.echo\n0 say one\nbogus\n0 say two\n");
    strict.runStream(in, "s.txt", fs::path());
    EXPECT_TRUE(strict.stopped());
    EXPECT_EQ(strictOut.str(), "post: one\n");
    EXPECT_EQ(err.str(), "s.txt:3: unknown command: bogus (help lists the commands)\n");
}

// What the Max window would show as an error fails the line; a warning does not.
TEST_F(ScriptRunnerTest, ErrorsShownWhileALineRunsFailIt)
{
    struct Case
    {
        const char* line;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"0 fail out of memory", false, "an error was reported: out of memory"},
        {"0 nosuch 1", false, "an error was reported: test.echo: doesn't understand \"nosuch\""},
        {"0 sya hi", false,
         "an error was reported: test.echo: doesn't understand \"sya\" (did you mean \"say\"?)"},
        {"new test.echo @gian 2", false,
         "an error was reported: test.echo: no attribute named \"gian\" (did you mean \"@gain\"?)"},
        {"new test.echo @nope 1", false,
         "an error was reported: test.echo: no attribute named \"nope\""},
        {"0 warn careful", true, ""},
        {"0 say fine", true, ""},
    };
    run("new test.echo\n");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        err.str("");
        EXPECT_EQ(runner.runLine(c.line, "s.txt", 5, fs::path()), c.ok);
        EXPECT_EQ(err.str(), c.ok ? std::string() : std::string("s.txt:5: ") + c.error + "\n");
    }
    // Each line starts afresh: a line after a failed one passes on its own.
    EXPECT_TRUE(runner.runLine("0 say again", "s.txt", 6, fs::path()));

    std::ostringstream strictOut;
    EventWriter strictWriter(strictOut, err, OutputFormat::text);
    ScriptRunner strict(host, strictWriter, true);
    std::istringstream in("new test.echo\n0 fail one\n0 fail two\n");
    strict.runStream(in, "t.txt", fs::path());
    EXPECT_TRUE(strict.stopped());
    EXPECT_EQ(strictOut.str(), "error: one\n");
}

// The host counts creation arguments in 16 bits; those past it are named.
TEST_F(ScriptRunnerTest, CreationArgumentsPastTheHostsCountAreNamed)
{
    std::string line = "new test.echo";
    for (int i = 0; i < 32768; ++i)
        line += " 1";
    EXPECT_TRUE(runner.runLine(line, "s.txt", 1, fs::path()));
    EXPECT_EQ(out.str(), "warning: tarno-max: the object gets the first 32767 of the 32768 "
                         "creation arguments: the host counts them in 16 bits\n");
    out.str("");
    EXPECT_TRUE(runner.runLine(line.substr(0, line.size() - 2), "s.txt", 2, fs::path()));
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, HelpPrintsTheGrammar)
{
    run("help\n");
    EXPECT_EQ(out.str(), tarno::tools::scriptGrammar());
    EXPECT_FALSE(runner.anyFailed());
}

TEST_F(ScriptRunnerTest, ALineOverTheBoundIsRefusedAndTheRunGoesOn)
{
    const std::string huge(tarno::tools::LineReader::kMaxLineBytes + 1, '1');
    run("new test.echo\n0 " + huge + "\n0 say after\n");
    EXPECT_EQ(err.str(), "s.txt:2: line 2 is longer than 1 MiB\n");
    EXPECT_EQ(out.str(), "post: after\n");
    EXPECT_TRUE(runner.anyFailed());
}

TEST_F(ScriptRunnerTest, ACancelledLineIsReportedButDoesNotFail)
{
    volatile std::sig_atomic_t flag = 1;
    runner.setCancelFlag(&flag);
    const fs::path frames =
        fs::temp_directory_path() / ("tarno-max-cancel-" + std::to_string(::getpid()) + ".frames");
    std::ofstream(frames) << "1 | 2\n3 | 4\n";
    run("new test.echo\nframes " + frames.generic_string() + "\n");
    fs::remove(frames);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "s.txt:2: cancelled\n");
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(runner.anyFailed());
}

class FramesTest : public ScriptRunnerTest
{
  protected:
    void SetUp() override
    {
        ScriptRunnerTest::SetUp();
        folder = fs::temp_directory_path() /
                 ("tarno-max-frames-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void file(const std::string& name, const std::string& content)
    {
        std::ofstream(folder / name) << content;
    }

    fs::path folder;
};

TEST_F(FramesTest, EachLineSendsMagnitudesThenFrequencies)
{
    file("f.txt", "# freqs | mags\n440 880. | 0.5 0.25\n\n| \n");
    run("new test.echo\nframes f.txt\n", folder);
    EXPECT_EQ(out.str(), "outlet 1: 0.5 0.25\n"
                         "outlet 0: 440 880.\n"
                         "outlet 1:\n"
                         "outlet 0:\n");
    EXPECT_EQ(err.str(), "");
}

// File names are UTF-8 in scripts and on the command line, on every system.
TEST_F(FramesTest, FileNamesAreUtf8)
{
    std::ofstream(folder / fs::u8path(u8"frames-\u00e9.frames")) << "1 | 2\n";
    std::ofstream(folder / fs::u8path(u8"script-\u00e9.txt"))
        << u8"new test.echo\nframes frames-\u00e9.frames\n";
    runner.runFile((folder / fs::u8path(u8"script-\u00e9.txt")).u8string());
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), "outlet 1: 2\noutlet 0: 1\n");
}

TEST_F(FramesTest, BadFramesFilesAreLineErrors)
{
    struct Case
    {
        const char* content;
        const char* error;
    };
    const Case cases[] = {
        {"1 2 3\n", "f.txt:1: no | between the frequencies and the magnitudes"},
        {"1 | 0.5\n1 x | 2\n", "f.txt:2: not a number: x"},
        {"1 | 2 | 3\n", "f.txt:1: not a number: |"},
    };
    run("new test.echo\n", folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        err.str("");
        file("f.txt", c.content);
        EXPECT_FALSE(runner.runLine("frames f.txt", "s.txt", 2, folder));
        EXPECT_EQ(err.str(), "s.txt:2: " + (folder / "").string() + c.error + "\n");
    }

    err.str("");
    EXPECT_FALSE(runner.runLine("frames missing.txt", "s.txt", 3, folder));
    EXPECT_EQ(err.str(), "s.txt:3: cannot open the frames file " +
                             (folder / "missing.txt").string() + ": No such file or directory\n");
    fs::create_directory(folder / "dir");
    err.str("");
    EXPECT_FALSE(runner.runLine("frames dir", "s.txt", 3, folder));
    EXPECT_EQ(err.str(), "s.txt:3: cannot open the frames file " + (folder / "dir").string() +
                             ": Is a directory\n");
    file("long.txt",
         "1 | 2\n" + std::string(tarno::tools::LineReader::kMaxLineBytes + 1, '1') + "\n");
    err.str("");
    EXPECT_FALSE(runner.runLine("frames long.txt", "s.txt", 3, folder));
    EXPECT_EQ(err.str(),
              "s.txt:3: " + (folder / "long.txt").string() + ":2: line 2 is longer than 1 MiB\n");

    file("ok.txt", "1 | 2\n");
    run("new test.quiet\n", folder);
    err.str("");
    EXPECT_FALSE(runner.runLine("frames ok.txt", "s.txt", 4, folder));
    EXPECT_EQ(err.str(), "s.txt:4: frames need an object with 2 inlets\n");
}

} // namespace
