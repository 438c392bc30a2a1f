// The built tarno-max: exit statuses, streams, script files and options.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace
{

namespace fs = std::filesystem;

struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

class TarnoMaxProcess : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("tarno-max-process-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path file(const std::string& name, const std::string& content)
    {
        std::ofstream(folder / name) << content;
        return folder / name;
    }

    static std::string slurp(const fs::path& p)
    {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Runs the tool with the given arguments (shell words) and standard input.
    ToolRun tool(const std::string& arguments, const std::string& input = "")
    {
        const fs::path in = file("stdin.txt", input);
        const std::string command = std::string("'") + TARNO_MAX_TOOL + "' " + arguments + " <'" +
                                    in.string() + "' >'" + (folder / "out.txt").string() + "' 2>'" +
                                    (folder / "err.txt").string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(folder / "out.txt");
        r.err = slurp(folder / "err.txt");
        return r;
    }

    const std::string module = std::string("--module '") + TARNO_TEST_ECHO_MODULE + "' ";
    fs::path folder;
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
    EXPECT_EQ(lenient.err, s.string() + ":2: unknown command: nope\n" +
                               (folder / "missing.txt").string() + ":0: cannot read the script\n");

    const ToolRun strict = tool(module + "--strict '" + s.string() + "'");
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.out, "");
}

TEST_F(TarnoMaxProcess, UsageErrorsAndUnloadableModulesGiveStatusTwo)
{
    struct Case
    {
        std::string arguments;
        const char* errorPart;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},
        {"--format xml", "xml"},
        {"--module '" + (folder / "none.so").string() + "'", "cannot load module"},
        {"--module '" + file("fake.so", "not a module").string() + "'", "cannot load module"},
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

TEST_F(TarnoMaxProcess, HelpDocumentsTheScriptLanguage)
{
    const ToolRun r = tool("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* part :
         {"--module", "--format", "--strict", "frames FILE", "Exit status", "Example"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
}

} // namespace
