// The script engine in-process, against the host's test externals
// (test.echo: a list on inlet k comes back out of outlet k; test.tap~: a
// summary of every vector played into it), and a sound file through the
// package's analyser into its allocator.

#include "tools/tarnomax/ScriptRunner.hpp"

#include "tools/tarnomax/LineReader.hpp"
#include "tools/tarnomax/ScriptGrammar.hpp"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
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
    // The fixture is built anew for each test, so object numbers start at 1 in each of them.
    void SetUp() override { host.loadModule(TARNO_TEST_ECHO_MODULE); }

    // Runs a whole script under the label s.txt, which the expected errors carry. Line numbers
    // start at 1 again with each call, while objects and their numbers live on in the runner. The
    // folder is where relative names in frames and play lines are looked up.
    void run(const std::string& script, const fs::path& folder = fs::path())
    {
        std::istringstream in(script);
        runner.runStream(in, "s.txt", folder);
    }

    // The order of these members matters: the writer is built from the two streams and the runner
    // from the host and the writer. C++ builds members from top to bottom and destroys them in
    // reverse, so nothing is used before it exists or after it is gone.
    std::ostringstream out;
    std::ostringstream err;
    Host host;
    EventWriter writer{out, err, OutputFormat::text};
    // The last argument is strict mode. With false a failed line is reported and the next one
    // still runs.
    ScriptRunner runner{host, writer, false};
};

TEST_F(ScriptRunnerTest, RunsEveryCommand)
{
    // A new object becomes the current one, so "say second" goes to object 2 until "use 1"
    // switches back. The dsp line reaches both objects, hence two posts, while free takes just the
    // current one and leaves none chosen, which is why "use 2" must come before the bang.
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
    // Freeing object 1 does not renumber the other: it is still object 2.
    EXPECT_EQ(runner.currentObject(), 2);
}

TEST_F(ScriptRunnerTest, BadLinesAreReportedWithTheirLineAndTheRunGoesOn)
{
    struct Case
    {
        // A std::string, because one of the lines holds a NUL byte, where a plain C string would
        // end.
        std::string line;
        const char* error;
    };
    // Only a whole number opens a message to an inlet, so "1.5 x" is taken as a command name.
    // Inlets and outlets count from 0: with 2 inlets, 3 is out of range. The last row passes the
    // length 14 by hand, since the string constructor would otherwise stop at the NUL and see just
    // "new test.".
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
        // Emptied for each case, as the comparison below is with the whole stream.
        err.str("");
        EXPECT_FALSE(runner.runLine(c.line, "s.txt", ++lineNumber, fs::path()));
        EXPECT_EQ(err.str(), "s.txt:" + std::to_string(lineNumber) + ": " + c.error + "\n");
    }
    // The failure mark stays set after later lines succeed. The current object is still 1, so
    // neither the failed "use 9" nor the failed "new" lines moved it, and the output holds the
    // last post alone: no failed line wrote anything there.
    EXPECT_TRUE(runner.anyFailed());
    EXPECT_EQ(runner.currentObject(), 1);
    EXPECT_TRUE(runner.runLine("0 say still here", "s.txt", ++lineNumber, fs::path()));
    EXPECT_EQ(out.str(), "post: still here\n");
}

// What leaves a connected outlet reaches the other object's inlet.
TEST_F(ScriptRunnerTest, ConnectWiresAnOutletIntoAnInlet)
{
    // The 7 enters object 1 at inlet 0 and leaves its outlet 0, which is wired to inlet 1 of
    // object 2, so it comes out again at that object's outlet 1. Both outlets are reported, the
    // sender's first. "use 1" is needed because the second new made object 2 current.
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
    // The strict runner gets its own writer and output stream but shares the host, with the test
    // module loaded, and the error stream.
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
    // The report wraps the text the object posted, hint included, as "an error was reported: ...".
    // A bad attribute in a new line counts as well, although the line itself is well formed.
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

    // In strict mode a posted error ends the run like a bad command does. The error event itself
    // is still written to the output, but the second fail line is not reached.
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
    // A signed 16-bit count ends at 32767, so 32768 arguments are one too many. The object is
    // still created and the line succeeds with a warning.
    std::string line = "new test.echo";
    for (int i = 0; i < 32768; ++i)
        line += " 1";
    EXPECT_TRUE(runner.runLine(line, "s.txt", 1, fs::path()));
    EXPECT_EQ(out.str(), "warning: tarno-max: the object gets the first 32767 of the 32768 "
                         "creation arguments: the host counts them in 16 bits\n");
    // Cutting the last two characters removes one " 1" and leaves 32767 arguments, the largest
    // number that fits, so no warning may appear. The earlier warning has to be emptied out first.
    out.str("");
    EXPECT_TRUE(runner.runLine(line.substr(0, line.size() - 2), "s.txt", 2, fs::path()));
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, HelpPrintsTheGrammar)
{
    run("help\n");
    // The text goes to the output as it stands, with no "post:" or other prefix before it.
    EXPECT_EQ(out.str(), tarno::tools::scriptGrammar());
    EXPECT_FALSE(runner.anyFailed());
}

TEST_F(ScriptRunnerTest, ALineOverTheBoundIsRefusedAndTheRunGoesOn)
{
    // One byte over the bound even without the "0 " before it. The reader must skip the rest of
    // the long line up to its newline and still count it as one line: otherwise the tail would be
    // run as a command, or "say after" would be lost.
    const std::string huge(tarno::tools::LineReader::kMaxLineBytes + 1, '1');
    run("new test.echo\n0 " + huge + "\n0 say after\n");
    EXPECT_EQ(err.str(), "s.txt:2: line 2 is longer than 1 MiB\n");
    EXPECT_EQ(out.str(), "post: after\n");
    EXPECT_TRUE(runner.anyFailed());
}

TEST_F(ScriptRunnerTest, ACancelledLineIsReportedButDoesNotFail)
{
    // The flag is already set when the script starts, yet the new line passes and the frames line
    // is the one cancelled, before any of its frames is sent. The runner then clears the flag, so
    // one request cancels one line and not those after it.
    volatile std::sig_atomic_t flag = 1;
    runner.setCancelFlag(&flag);
    const fs::path frames =
        fs::temp_directory_path() / ("tarno-max-cancel-" + std::to_string(::getpid()) + ".frames");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // script opens the file. The script gets the path with forward slashes, because a backslash is
    // an escape there.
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
        // The base class must run first: it loads the module whose test.echo the scripts here
        // create.
        ScriptRunnerTest::SetUp();
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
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
    // The file puts frequencies before the bar, but the magnitudes are sent first, to inlet 1, and
    // the frequencies follow at inlet 0. In Max the left inlet is by custom the one that triggers,
    // so the right one must be filled before it. A comment or blank line sends nothing, whereas a
    // lone bar is a frame of two empty lists.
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
    // runFile is given no folder, so the frames file is found because its relative name is looked
    // up beside the script.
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
    // The error names the line in the frames file, which is 2 where the first frame is good. Just
    // the first bar divides a line: a second one is read as a magnitude and refused as not a
    // number.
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
        // Joining the folder with an empty name adds the trailing separator. The report nests two
        // places, first the script line and then the line of the frames file.
        EXPECT_EQ(err.str(), "s.txt:2: " + (folder / "").string() + c.error + "\n");
    }

    err.str("");
    EXPECT_FALSE(runner.runLine("frames missing.txt", "s.txt", 3, folder));
    EXPECT_EQ(err.str(), "s.txt:3: cannot open the frames file " +
                             (folder / "missing.txt").string() + ": No such file or directory\n");
    // Linux lets a folder be opened for reading and fails only at the first read, so this takes a
    // check apart from the one for a file that does not exist.
    fs::create_directory(folder / "dir");
    err.str("");
    EXPECT_FALSE(runner.runLine("frames dir", "s.txt", 3, folder));
    EXPECT_EQ(err.str(), "s.txt:3: cannot open the frames file " + (folder / "dir").string() +
                             ": Is a directory\n");
    // The bound on script lines holds for frames files too. The good first line shows that the
    // report counts lines within the file.
    file("long.txt",
         "1 | 2\n" + std::string(tarno::tools::LineReader::kMaxLineBytes + 1, '1') + "\n");
    err.str("");
    EXPECT_FALSE(runner.runLine("frames long.txt", "s.txt", 3, folder));
    EXPECT_EQ(err.str(),
              "s.txt:3: " + (folder / "long.txt").string() + ":2: line 2 is longer than 1 MiB\n");

    // A sound frames file, so the object alone is at fault: a frame needs inlet 1 for its
    // magnitudes and inlet 0 for its frequencies.
    file("ok.txt", "1 | 2\n");
    run("new test.quiet\n", folder);
    err.str("");
    EXPECT_FALSE(runner.runLine("frames ok.txt", "s.txt", 4, folder));
    EXPECT_EQ(err.str(), "s.txt:4: frames need an object with 2 inlets\n");
}

// A 16-bit PCM WAV of interleaved frames, written byte by byte.
void writePcm16(const fs::path& file, unsigned rate, unsigned channels,
                const std::vector<std::int16_t>& samples)
{
    std::string bytes;
    // Writes the low n bytes of v, lowest first, as WAV requires: put(250, 2) gives FA 00.
    // Shifting keeps this right whatever byte order the machine has.
    auto put = [&bytes](std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The sample count covers all channels, so 300 stereo frames are 600 samples and 1200 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    bytes += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of header remain, then the data, so
    // 1236 for those 1200 bytes.
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    // Format 1 is plain PCM. The fields after it must agree with each other: at 250 Hz in stereo,
    // a frame is 4 bytes and a second is 1000.
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    // The cast to unsigned keeps the two's complement bits, so -10 becomes FFF6 and is written as
    // F6 FF.
    for (const std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    std::ofstream(file, std::ios::binary) << bytes;
}

class PlayTest : public FramesTest
{
  protected:
    void SetUp() override
    {
        // Loads test.tap~ beside test.echo, as the tests below create objects of both.
        FramesTest::SetUp();
        host.loadModule(TARNO_TEST_TAP_MODULE);
    }
};

// test.tap~ sends, for every vector it was played, "index first last sum
// frames ...": the file reaches it mixed to mono, in whole vectors of the
// size asked for, the last one filled up with silence, and one piece of
// the file follows the other with no gap, whatever the length.
TEST_F(PlayTest, PlaysTheFileMixedToMonoInVectors)
{
    // 300 stereo frames, at a rate whose second is not a whole number of
    // vectors; each frame's channels mix to n / 32768.
    std::vector<std::int16_t> samples;
    // The channels average to ((2n + 10) - 10) / 2 = n, so each mixed sample tells its own
    // position in the file, and a gap or a repeat shows as a wrong number. Taking one channel
    // alone would be off by 10 or more. The largest sample, 608, is well inside 16 bits.
    for (int n = 0; n < 300; ++n)
    {
        samples.push_back(static_cast<std::int16_t>(2 * n + 10));
        samples.push_back(static_cast<std::int16_t>(-10));
    }
    writePcm16(folder / "ramp.wav", 250, 2, samples);
    run("new test.tap~\nplay ramp.wav 64\n", folder);
    EXPECT_EQ(err.str(), "");
    std::istringstream lines(out.str());
    std::string line;
    std::vector<std::vector<double>> vectors;
    while (std::getline(lines, line))
    {
        // The numbers follow the colon of "outlet 0:". Reading stops at the first thing that is no
        // number, and the size check then catches a line cut short.
        std::istringstream atoms(line.substr(line.find(':') + 1));
        std::vector<double> v;
        for (double x; atoms >> x;)
            v.push_back(x);
        ASSERT_EQ(v.size(), 8u) << line;
        vectors.push_back(v);
    }
    // 300 samples fill four vectors of 64, which makes 256, and leave 44 for a fifth that is
    // filled up with 20 zeros.
    ASSERT_EQ(vectors.size(), 5u);
    for (std::size_t k = 0; k < vectors.size(); ++k)
    {
        SCOPED_TRACE(k);
        const double first = static_cast<double>(64 * k);
        // Vector 1 runs from 64 to 127. Vector 4 starts at 256 and ends in the silence that fills
        // it up, so its last sample is 0.
        const double last = k < 4 ? first + 63 : 0.0;
        EXPECT_EQ(vectors[k][0], static_cast<double>(k));
        EXPECT_NEAR(vectors[k][1] * 32768.0, first, 1e-3);
        EXPECT_NEAR(vectors[k][2] * 32768.0, last, 1e-3);
        EXPECT_EQ(vectors[k][4], 64.0);
    }
    // A vector of 1 plays every sample on its own.
    out.str("");
    EXPECT_TRUE(runner.runLine("play ramp.wav 1", "s.txt", 3, folder));
    const std::string perSample = out.str();
    // One line comes out per vector, so the newlines count the vectors.
    EXPECT_EQ(std::count(perSample.begin(), perSample.end(), '\n'), 300);
}

TEST_F(PlayTest, BadPlayLinesAreLineErrors)
{
    writePcm16(folder / "ok.wav", 44100, 1, {1, 2, 3});
    std::ofstream(folder / "text.wav") << "not a sound\n";
    struct Case
    {
        std::string line;
        // A part of the message is enough here, and the start of the report is checked apart from
        // it.
        std::string error; // what the report holds
    };
    // Sizes 0 and 65537 lie just outside the allowed range at either end. The text.wav row must
    // stay last, because the check after the loop reads the report it leaves in the error stream.
    const Case cases[] = {
        {"play", "play needs a sound file and, if you like, a vector size: play FILE [VECTOR]"},
        {"play ok.wav big", "play needs a sound file"},
        {"play ok.wav 64 1", "play needs a sound file"},
        {"play ok.wav 0", "play: a vector size of 0; it must be 1 to 65536"},
        {"play ok.wav 65537", "play: a vector size of 65537; it must be 1 to 65536"},
        {"play missing.wav", "cannot read " + (folder / "missing.wav").string()},
        {"play text.wav", (folder / "text.wav").string()},
    };
    run("new test.tap~\n", folder);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        err.str("");
        EXPECT_FALSE(runner.runLine(c.line, "s.txt", 2, folder));
        // rfind with position 0 looks at the very start only, so this asks whether the report
        // begins with the script line.
        EXPECT_EQ(err.str().rfind("s.txt:2: ", 0), 0u) << err.str();
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
    // A file it cannot read says what the build reads.
    EXPECT_NE(err.str().find("(play reads "), std::string::npos) << err.str();

    err.str("");
    run("new test.quiet\nplay ok.wav\n", folder);
    EXPECT_EQ(err.str(), "s.txt:2: play needs a signal object: test.quiet takes no sound (make "
                         "the analyser current with use)\n");
    // An audio object without a signal inlet: the host says so.
    err.str("");
    run("new test.echo\nplay ok.wav\n", folder);
    EXPECT_EQ(err.str(), "s.txt:2: test.echo (object 3) has no signal inlet 0: it has 0\n");
    // The new object is told of the sound setup before its inlet is refused, hence this post. The
    // output was not emptied since the test began, so the bad lines above wrote nothing to it.
    EXPECT_EQ(out.str(), "post: dsp 44100 64 0 ok\n");
}

#ifdef TARNO_PEAKS_MODULE
// tarno.peaks~ wired into tarno.voiceallocator, as a patch wires them: two
// sines give two voices that start, hold their partials within a cent and
// 0.1 dB, and release and go off once the sound has faded into silence.
TEST_F(FramesTest, ASoundThroughTheAnalyserGivesTheExpectedVoices)
{
    host.loadModule(TARNO_PEAKS_MODULE);
    host.loadModule(TARNO_ALLOCATOR_MODULE);
    const double rate = 44100.0;
    const double pi = std::acos(-1.0);
    // The total is 30242 samples. Playing fills this up to 473 vectors of 64, or 30272 samples,
    // which gives a first window of 2048 and 55 hops of 512: the 56 frames expected below.
    const int sound = 22050, fade = 2048, total = sound + 2 * 2048 + 4096;
    std::vector<std::int16_t> samples;
    for (int n = 0; n < total; ++n)
    {
        // The gain is 1 up to sample 20002, then falls along half a cosine to 0 at 22050. A sudden
        // stop would spread energy over the whole spectrum and could raise peaks that belong to
        // neither sine. The two amplitudes add up to at most 0.75, so the samples cannot clip.
        const double gain = n < sound - fade ? 1.0
                            : n < sound      ? 0.5 + 0.5 * std::cos(pi * (n - sound + fade) / fade)
                                             : 0.0;
        const double t = n / rate;
        const double x =
            gain * (0.5 * std::sin(2 * pi * 440.0 * t) + 0.25 * std::sin(2 * pi * 1000.0 * t));
        samples.push_back(static_cast<std::int16_t>(std::lround(x * 32767.0)));
    }
    writePcm16(folder / "chain.wav", 44100, 1, samples);

    std::ostringstream json;
    // JSON, because the text form does not say which object an outlet belongs to, and here both
    // objects send.
    EventWriter jsonWriter(json, err, OutputFormat::json);
    ScriptRunner chain(host, jsonWriter, false);
    // The second new makes the allocator current, so "use 1" must come before play for the sound
    // to go to the analyser. Its outlets 0 and 1 feed the inlets of the same number.
    std::istringstream script("new tarno.peaks~\nnew tarno.voiceallocator 4\n"
                              "connect 1 0 2 0\nconnect 1 1 2 1\nuse 1\nplay chain.wav\n");
    chain.runStream(script, "chain.txt", folder);
    ASSERT_EQ(err.str(), "");

    // The allocator's frames: states, magnitudes, then frequencies.
    struct Voices
    {
        std::vector<double> states, mags, freqs;
    };
    std::vector<Voices> frames;
    std::istringstream lines(json.str());
    for (std::string line; std::getline(lines, line);)
    {
        const auto event = nlohmann::json::parse(line);
        if (event.at("event") != "outlet" || event.at("object") != 2)
            continue;
        const auto atoms = event.at("atoms").get<std::vector<double>>();
        // Outlet 2 opens a new frame and the other two fill in the latest one, so this relies on
        // the states arriving first. Were another outlet to come first, back() would be called on
        // an empty vector.
        switch (event.at("outlet").get<int>())
        {
        case 2:
            frames.push_back({atoms, {}, {}});
            break;
        case 1:
            frames.back().mags = atoms;
            break;
        default:
            frames.back().freqs = atoms;
        }
    }
    // A frame every hop of 512 after the first window of 2048.
    ASSERT_EQ(frames.size(), static_cast<std::size_t>((total + 63) / 64 * 64 - 2048) / 512 + 1);
    // One entry per voice, four in all: 1 is a voice that has just started, 2 one that holds, and
    // 0 one that is off. Two sines leave the last two voices off.
    const std::vector<double> sustain = {2, 2, 0, 0};
    EXPECT_EQ(frames[0].states, (std::vector<double>{1, 1, 0, 0}));
    // Frames whose window lies in the steady part.
    for (std::size_t k = 1; k <= static_cast<std::size_t>(sound - fade - 2048) / 512; ++k)
    {
        SCOPED_TRACE(k);
        ASSERT_EQ(frames[k].states, sustain);
        // The last frame of this loop is 35: its window starts at sample 17920 and ends at 19968,
        // before the fade at 20002. A cent is 1/1200 of an octave, about 0.25 Hz at 440 Hz, and
        // 0.1 dB is about 1.2 percent of the magnitude.
        EXPECT_LT(std::abs(1200.0 * std::log2(frames[k].freqs[0] / 440.0)), 1.0);
        EXPECT_LT(std::abs(1200.0 * std::log2(frames[k].freqs[1] / 1000.0)), 1.0);
        EXPECT_LT(std::abs(20.0 * std::log10(frames[k].mags[0] / 0.5)), 0.1);
        EXPECT_LT(std::abs(20.0 * std::log10(frames[k].mags[1] / 0.25)), 0.1);
    }
    // In silence both voices release, then every voice is off.
    bool released[2] = {false, false};
    // The two voices need not release in the same frame, so each keeps its own mark once state 3
    // is seen.
    for (const Voices& f : frames)
        for (int v = 0; v < 2; ++v)
            released[v] = released[v] || f.states[static_cast<std::size_t>(v)] == 3;
    EXPECT_TRUE(released[0] && released[1]);
    EXPECT_EQ(frames.back().states, (std::vector<double>{0, 0, 0, 0}));
}
#endif

} // namespace
