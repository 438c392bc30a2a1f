// The built tarno-max: exit statuses, streams, script files and options.

#include "Sanitizers.hpp"
#include "tools/tarnomax/ScriptGrammar.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

struct ToolRun
{
    // Stays -1 when the command did not end by exiting, which no expected status matches.
    int status = -1;
    std::string out;
    std::string err;
};

class TarnoMaxProcess : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The process id keeps runs of two builds at once apart.
        folder = fs::temp_directory_path() /
                 ("tarno-max-process-" + std::to_string(::getpid()) + "-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file(const std::string& name, const std::string& content)
    {
        std::ofstream(folder / name) << content;
        return folder / name;
    }

    // A file that cannot be opened reads as an empty string, so a run that wrote nothing and one
    // that made no file look the same.
    static std::string slurp(const fs::path& p)
    {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the tool with the given arguments (shell words) and standard
    // input, after the shell commands of `before` ("ulimit -v 9000 && ").
    ToolRun tool(const std::string& arguments, const std::string& input = "",
                 const std::string& before = "")
    {
        // Standard input comes from a file even when the test gives none, so the tool meets the
        // end of input at once and does not wait on the terminal of the test runner.
        const fs::path in = file("stdin.txt", input);
        // The paths added here are quoted, but the arguments go to the shell as they are, so
        // callers must quote their own paths.
        const std::string command =
            before + "'" + TARNO_MAX_TOOL + "' " + arguments + " <'" + in.string() + "' " +
            (stdoutTo.empty() ? ">'" + (folder / "out.txt").string() + "'" : stdoutTo) + " 2>'" +
            (folder / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        // This is the shell's view: a tool killed by a signal shows as -1, or as 128 plus the
        // signal number where the shell waits for it. Either differs from the tool's own 0, 1 and
        // 2.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        // With a redirection of the test's own, out.txt may still hold the text of an earlier run,
        // so it is not read.
        r.out = stdoutTo.empty() ? slurp(folder / "out.txt") : "";
        r.err = slurp(folder / "err.txt");
        return r;
    }

    // The trailing space lets further arguments be appended directly.
    const std::string module = std::string("--module '") + TARNO_TEST_ECHO_MODULE + "' ";
    fs::path folder;
    // Where standard output goes instead of a file of the test's ("&-").
    std::string stdoutTo;
};

TEST_F(TarnoMaxProcess, ReadsStandardInputWhenNoScriptIsGiven)
{
    const ToolRun r = tool(module, "new test.echo\n1 1 2.5\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "outlet 1: 1 2.5\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(TarnoMaxProcess, RunsScriptsInOrderInJson)
{
    const fs::path a = file("a.txt", "new test.echo\n0 ratio 2\n");
    // The second script creates no object: it reads the one the first left current, so scripts
    // share one host and one runner state. The attribute set as 2 comes back as 2.0.
    const fs::path b = file("b.txt", "get ratio\n");
    const ToolRun r = tool(module + "--format json '" + a.string() + "' '" + b.string() + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"event\":\"touch\",\"object\":1,\"name\":\"ratio\"}\n"
                     "{\"event\":\"attr\",\"object\":1,\"name\":\"ratio\",\"atoms\":[2.0]}\n");
}

TEST_F(TarnoMaxProcess, AFailedLineGivesStatusOneAndStrictStops)
{
    const fs::path s = file("s.txt", "new test.echo\nnope\n0 say after\n");
    const ToolRun lenient =
        tool(module + "'" + s.string() + "' '" + (folder / "missing.txt").string() + "'");
    EXPECT_EQ(lenient.status, 1);
    EXPECT_EQ(lenient.out, "post: after\n");
    EXPECT_EQ(lenient.err, s.string() + ":2: unknown command: nope (help lists the commands)\n" +
                               (folder / "missing.txt").string() +
                               ":0: cannot open the script: No such file or directory\n");

    const ToolRun strict = tool(module + "--strict '" + s.string() + "'");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");
}

TEST_F(TarnoMaxProcess, AFolderIsNoScript)
{
    const ToolRun r = tool(module + "'" + folder.string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, folder.string() + ":0: cannot open the script: Is a directory\n");
}

TEST_F(TarnoMaxProcess, ADashReadsStandardInputInItsTurn)
{
    const fs::path a = file("a.txt", "new test.echo\n0 say a\n");
    const fs::path b = file("b.txt", "0 say b\n");
    // The lines from standard input and from b.txt both speak to the object a.txt made, so the
    // order of the posts shows the order of the scripts.
    const ToolRun r = tool(module + "'" + a.string() + "' - '" + b.string() + "'", "0 say stdin\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "post: a\npost: stdin\npost: b\n");
}

TEST_F(TarnoMaxProcess, ObjectErrorsFailTheRun)
{
    // The error appears twice on purpose: as an event on standard output, where the object posted
    // it, and as a failed line on standard error, under the name <stdin>.
    const ToolRun lenient = tool(module, "new test.echo\n0 nosuch\n0 say after\n");
    EXPECT_EQ(lenient.status, 1);
    EXPECT_EQ(lenient.out, "error: test.echo: doesn't understand \"nosuch\"\npost: after\n");
    EXPECT_EQ(lenient.err,
              "<stdin>:2: an error was reported: test.echo: doesn't understand \"nosuch\"\n");
    const ToolRun strict = tool(module + "--strict", "new test.echo\n0 nosuch\n0 say after\n");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "error: test.echo: doesn't understand \"nosuch\"\n");
}

TEST_F(TarnoMaxProcess, VersionNamesTheToolAndEveryObject)
{
    const std::string tool_ = "tarno-max " TARNO_PROJECT_VERSION "\n";
    // The newline in front ties the match to the start of a line.
    const std::string allocator =
        "\ntarno.voiceallocator: Tarnokit, version " TARNO_PROJECT_VERSION;
    const std::string keeper = "\ntarno.voicekeeper: Tarnokit, version " TARNO_PROJECT_VERSION;
    // The build's objects are found without --module; a module given names
    // its own objects too, even one with no version message.
    const std::string keeperModule = std::string("--module '") + TARNO_KEEPER_MODULE + "' ";
    // The same lines must appear with no module named, with one the build also finds by itself,
    // and with one from elsewhere.
    for (const std::string& arguments : {std::string(), keeperModule, module})
    {
        SCOPED_TRACE(arguments);
        const ToolRun r = tool(arguments + "--version");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind(tool_, 0), 0u) << r.out;
        EXPECT_NE(r.out.find(allocator), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(keeper), std::string::npos) << r.out;
    }
    EXPECT_NE(tool(module + "--version").out.find("\ntest.echo: no version message\n"),
              std::string::npos);
}

// `new CLASS` loads the module named after the class from the module path:
// the build's module folders, after those --path gives.
TEST_F(TarnoMaxProcess, ObjectsAreFoundByClassName)
{
    // No --module is given, so the numvoices of 3 shows both that the class was found and that its
    // creation argument arrived.
    const ToolRun keeper = tool("", "new tarno.voicekeeper 3\nget numvoices\n");
    EXPECT_EQ(keeper.status, 0) << keeper.err;
    EXPECT_EQ(keeper.out, "attr numvoices: 3\n");

    const fs::path modules = folder / "modules";
    fs::create_directories(modules);
    // The link gives the test module a file name that matches its class, which the lookup by name
    // goes by.
    fs::create_symlink(TARNO_TEST_ECHO_MODULE, modules / "test.echo.so");
    const ToolRun echo = tool("--path '" + modules.string() + "'", "new test.echo\n1 1 2\n");
    EXPECT_EQ(echo.status, 0) << echo.err;
    EXPECT_EQ(echo.out, "outlet 1: 1 2\n");
    const ToolRun help = tool("--path '" + modules.string() + "' --help");
    for (const std::string& listed :
         {"  test.echo  " + (modules / "test.echo.so").string() + "\n",
          std::string("  tarno.voiceallocator  "), std::string("  tarno.voicekeeper  "),
          "  " + modules.string() + "\n"})
        EXPECT_NE(help.out.find(listed), std::string::npos) << listed << "\n" << help.out;

    // Without --path the same class is unknown, so the success above came from the folder given.
    // This is a failed script line and so status 1, not the 2 of a usage error.
    const ToolRun unknown = tool("", "new test.echo\n");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no class named \"test.echo\""), std::string::npos) << unknown.err;
}

TEST_F(TarnoMaxProcess, UsageErrorsAndUnloadableModulesGiveStatusTwo)
{
    struct Case
    {
        std::string arguments;
        const char* errorPart;
    };
    // The module paths cover a file that does not exist, a regular file that is no library, a
    // device and a folder. Status 2 keeps these apart from a script that ran and failed. The
    // braces write fake.so while the table is built, before any run.
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--format xml", "xml"},
        {"--module '" + (folder / "none.so").string() + "'", "cannot load module"},
        {"--module '" + file("fake.so", "not a module").string() + "'", "cannot load module"},
        {"--module /dev/null", "cannot load module /dev/null: not a regular file"},
        {"--module '" + folder.string() + "'", ": Is a directory"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const ToolRun r = tool(c.arguments, "new test.echo\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.errorPart), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// Output that cannot be written fails the run, and says so: a full disk and
// a closed stream, for a script, --help and --version alike.
TEST_F(TarnoMaxProcess, LostOutputFailsTheRun)
{
    const fs::path script = file("s.txt", "new test.echo\n1 1 2\n");
    const std::string runs[] = {module + "'" + script.string() + "'", "--help", "--version"};
    // /dev/full opens normally and then refuses each write for lack of space, while >&- starts the
    // tool with no standard output at all. Buffered text meets either error only when it is
    // flushed, so the result of that last flush has to count too.
    const std::pair<const char*, const char*> targets[] = {{">/dev/full", "No space left"},
                                                           {">&-", "Bad file descriptor"}};
    for (const auto& arguments : runs)
    {
        for (const auto& [target, reason] : targets)
        {
            SCOPED_TRACE(arguments + " " + target);
            stdoutTo = target;
            const ToolRun r = tool(arguments);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(std::string("tarno-max: cannot write the output: ") + reason),
                      std::string::npos)
                << r.err;
        }
    }
}

// True once the process waits in the kernel with nothing left to read in
// the pipe it reads: everything sent has been taken and run.
bool waitsForInput(pid_t child, int pipeEnd)
{
    // Polls for about 10 seconds, 1000 tries of 10 ms, then gives up.
    for (int tries = 0; tries < 1000; ++tries)
    {
        int unread = -1;
        std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
        // The fields are split at spaces, so this works only for a program whose name holds none.
        std::string pid, name, state;
        stat >> pid >> name >> state;
        // Both signs are needed. An empty pipe alone could mean the last lines are still being
        // run, and a sleeping process alone might not have read them yet.
        if (ioctl(pipeEnd, FIONREAD, &unread) == 0 && unread == 0 && state == "S")
            return true;
        usleep(10000);
    }
    return false;
}

// INT, TERM and HUP end the run by the signal, but only once every line
// written so far is out, none of them cut.
TEST_F(TarnoMaxProcess, EndSignalsLeaveTheOutputWhole)
{
    std::string script = "new test.echo\n";
    std::string expected;
    for (int i = 0; i < 500; ++i)
    {
        script += "1 " + std::to_string(i) + " 0.5\n";
        expected += "outlet 1: " + std::to_string(i) + " 0.5\n";
    }
    const fs::path out = folder / "out.txt";
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
    {
        SCOPED_TRACE(signal);
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // As started in the foreground, whatever the test runner ignores.
            std::signal(signal, SIG_DFL);
            dup2(input[0], STDIN_FILENO);
            // Were the child to keep its copy of the write end, its own input could not come to an
            // end.
            close(input[0]);
            close(input[1]);
            // The file is cut to nothing for each signal, so one round's output cannot pass for
            // the next one's.
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
            execl(TARNO_MAX_TOOL, TARNO_MAX_TOOL, "--module", TARNO_TEST_ECHO_MODULE,
                  static_cast<char*>(nullptr));
            // Reached only if the tool could not be started. _exit leaves without running the exit
            // handlers and buffers copied from the test program.
            _exit(127);
        }
        close(input[0]);
        // The script is about 4.9 KB, which a Linux pipe takes in one write even before the child
        // begins to read.
        ASSERT_EQ(write(input[1], script.data(), script.size()),
                  static_cast<ssize_t>(script.size()));
        const bool waiting = waitsForInput(child, input[1]);
        // The signal is sent and the child collected even if it was not seen waiting: the
        // assertion comes after, so that a failure leaves no process behind.
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        // Closed only once the child is gone. An earlier close would end its input, and it could
        // exit normally before the signal arrived.
        close(input[1]);
        ASSERT_TRUE(waiting);
        // Death by the signal itself is asked for, not an exit status that stands for it, since a
        // parent process can tell the two apart.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // The end of what came out, where a cut would show.
        const std::string written = slurp(out);
        EXPECT_TRUE(written == expected)
            << written.size() << " bytes, ending \""
            << written.substr(written.size() > 40 ? written.size() - 40 : 0) << "\"";
    }
}

// Under any address-space limit the tool either runs, or says it is out of
// memory and fails; it never aborts. (The loader's own refusal, status 127,
// comes before the tool runs.) The long comment line is where the reader
// once threw past every handler.
TEST_F(TarnoMaxProcess, RunningOutOfMemoryFailsCleanly)
{
#ifdef TARNO_ALLOCATOR_SANITIZER
    GTEST_SKIP() << "an address-space limit means nothing beside a sanitizer's shadow memory";
#endif
    const fs::path script =
        file("long.txt", "#" + std::string(900000, 'x') + "\nnew test.echo\n1 1 2\n");
    int ran = 0;
    // 37 limits from 4000 to 40000 KiB, so that memory runs out at different points of the start
    // and the run.
    for (int kib = 4000; kib <= 40000; kib += 1000)
    {
        SCOPED_TRACE(kib);
        const ToolRun r = tool(module + "'" + script.string() + "'", "",
                               "ulimit -v " + std::to_string(kib) + " && ");
        if (r.status == 127)
            continue;
        // An abort would show as neither 0 nor 1 and stop the test here.
        ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.err;
        if (r.status == 1)
            EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.out, "outlet 1: 1 2\n");
        ++ran;
    }
    // Guards against an empty pass: had the loader refused at each limit, the loop would have
    // checked nothing.
    EXPECT_GT(ran, 0);
}

TEST_F(TarnoMaxProcess, HelpDocumentsTheScriptLanguage)
{
    const ToolRun r = tool("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* part : {"--module", "--format", "--strict", "--version"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    // The whole grammar must appear unchanged, the same text that the help command of a script
    // prints.
    EXPECT_NE(r.out.find(tarno::tools::scriptGrammar()), std::string::npos);
}

} // namespace
