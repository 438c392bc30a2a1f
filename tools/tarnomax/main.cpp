// tarno-max: the command-line host. Loads the module into the substitute
// host and runs scripts of messages against it (see ScriptRunner.hpp).

#include "hostsim/Host.hpp"
#include "tools/tarnomax/EventWriter.hpp"
#include "tools/tarnomax/ScriptRunner.hpp"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <editline/readline.h>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

#ifndef TARNO_MAX_MODULE_FILE
#define TARNO_MAX_MODULE_FILE "tarno.voiceallocator.so"
#endif

constexpr int kUsageOrModuleError = 2;

// The module built with this tool, else the one beside the executable.
std::string defaultModule()
{
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef TARNO_MAX_DEFAULT_MODULE
    if (fs::exists(TARNO_MAX_DEFAULT_MODULE, ec))
        return TARNO_MAX_DEFAULT_MODULE;
#endif
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path(TARNO_MAX_MODULE_FILE) : exe.parent_path() / TARNO_MAX_MODULE_FILE)
        .string();
}

const char* kFooter = R"(Script lines (one message per line, the host's message syntax: atoms split
at white space; a number with a decimal point or an exponent is a float,
another number a long, anything else a symbol; double quotes make one symbol
with spaces; # starts a comment):
  new CLASS [arguments]  create an object from its box text; it becomes the
                         current object (objects are numbered 1, 2, ...)
  use N                  make object N current
  N message ...          send a message into inlet N of the current object;
                         one that starts with a number is a list
                         ("1 0.5 0.25" is "list 0.5 0.25" into inlet 1)
  get NAME               print an attribute, read through its getter
  dsp                    start audio for every object
  free                   destroy the current object
  frames FILE            send a file of frames, one a line: frequencies,
                         then |, then magnitudes; each line sends the
                         magnitudes into inlet 1, then the frequencies into
                         inlet 0 (FILE is relative to the script's folder)
  class                  list the methods and attributes of the current
                         object's class (of every class when there is none)

Output, one line per event as it happens:
  text: outlet 2: 1. 1. | post: ... | warning: ... | error: ... |
        attr trackprob: 0.7   (floats: 6 significant digits, always a point;
        touches are not shown; script errors go to standard error as
        SCRIPT:LINE: text)
  json: {"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1.0,1.0]}
        {"event":"console","object":1,"level":"warning","text":"..."}
        {"event":"attr","object":1,"name":"trackprob","atoms":[0.7]}
        {"event":"touch","object":1,"name":"latency"}
        {"event":"error","script":"a.txt","line":7,"text":"..."}

A bad line (unknown command, no current object, an inlet that does not
exist, a file that cannot be read) is reported with its script and line and
the run goes on, unless --strict is given.
Exit status: 0 every line ran, 1 a line failed, 2 usage error or a module
that cannot be loaded.

Example:
  printf 'new tarno.voiceallocator 2\n1 0.5 0.25\n0 440. 660.\nget numvoices\n' | tarno-max
)";

} // namespace

int main(int argc, char** argv)
{
    CLI::App app{
        "Runs scripts of messages against the tarno.voiceallocator module, loaded into the "
        "substitute host; reads standard input when no script is given.",
        "tarno-max"};
    std::string module = defaultModule();
    std::string format = "text";
    bool strict = false;
    std::vector<std::string> scripts;
    app.add_option("--module", module, "module file to load")->capture_default_str();
    app.add_option("--format", format, "output format: text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    app.add_flag("--strict", strict, "stop at the first line that fails");
    app.add_option("SCRIPT", scripts, "script files, run in order (default: standard input)");
    app.footer(kFooter);
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        const int code = app.exit(e);
        return code == 0 ? 0 : kUsageOrModuleError;
    }

    tarno::tools::EventWriter writer(std::cout, std::cerr,
                                     format == "json" ? tarno::tools::OutputFormat::json
                                                      : tarno::tools::OutputFormat::text);
    tarno::hostsim::Host host;
    tarno::tools::ScriptRunner runner(host, writer, strict);
    try
    {
        host.loadModule(module);
    }
    catch (const std::exception& e)
    {
        std::cout.flush();
        std::cerr << "tarno-max: " << e.what() << '\n';
        return kUsageOrModuleError;
    }

    if (!scripts.empty())
    {
        for (const auto& script : scripts)
        {
            if (runner.stopped())
                break;
            runner.runFile(script);
        }
    }
    else if (isatty(STDIN_FILENO))
    {
        int number = 0;
        while (!runner.stopped())
        {
            char* line = readline("tarno-max> ");
            if (line == nullptr)
                break;
            if (*line != '\0')
                add_history(line);
            runner.runLine(line, "<stdin>", ++number, std::filesystem::path());
            std::free(line);
            std::cout.flush();
        }
    }
    else
    {
        runner.runStream(std::cin, "<stdin>", std::filesystem::path());
    }
    std::cout.flush();
    return runner.anyFailed() ? 1 : 0;
}
