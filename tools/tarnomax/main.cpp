// tarno-max: the command-line host. Loads the module into the substitute
// host and runs scripts of messages against it (see ScriptRunner.hpp).

#include "hostsim/Host.hpp"
#include "tools/tarnomax/EndSignals.hpp"
#include "tools/tarnomax/EventWriter.hpp"
#include "tools/tarnomax/ScriptGrammar.hpp"
#include "tools/tarnomax/ScriptRunner.hpp"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

// Line editing is for a terminal on POSIX systems; on Windows standard input
// is always read as a stream.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#define TARNO_MAX_LINE_EDITING 0
#else
#include <editline/readline.h>
#include <poll.h>
#include <unistd.h>
#define TARNO_MAX_LINE_EDITING 1
#endif

namespace
{

#ifndef TARNO_MAX_MODULE_FILE
#define TARNO_MAX_MODULE_FILE "tarno.voiceallocator.so"
#endif

constexpr int kUsageOrModuleError = 2;
constexpr int kRunFailed = 1;

// What a caught exception says to the user.
std::string failureText(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr)
        return "out of memory";
    return e.what();
}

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

const char* const kStdin = "-";

#if TARNO_MAX_LINE_EDITING
// Raised by Ctrl-C at a terminal; the interactive loop and the runner lower it.
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void onInterrupt(int)
{
    gInterrupted = 1;
}

// The line editor's key reader. Ctrl-C while it waits ends the line as if
// Return had been pressed, and the caller drops it: SIGINT stays blocked
// except inside ppoll, so an interrupt that comes before the wait is seen by
// the check, and one that comes during it ends the wait. (Ending the read
// with EOF instead leaves the editor's line state behind for the next line.)
extern "C" int readKey(FILE* in)
{
    sigset_t interrupt;
    sigset_t previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    sigset_t waiting = previous;
    sigdelset(&waiting, SIGINT);
    int key = '\n';
    while (gInterrupted == 0)
    {
        pollfd ready = {fileno(in), POLLIN, 0};
        const int n = ppoll(&ready, 1, nullptr, &waiting);
        if (n < 0 && errno == EINTR)
            continue;
        unsigned char c = 0;
        key = n > 0 && read(fileno(in), &c, 1) == 1 ? c : EOF;
        break;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return key;
}

// Ctrl-C raises gInterrupted. While the editor waits for a key the read must
// return at once (no restart), so that the typed line can be dropped; while
// a line runs, interrupted writes must restart, or the output stream would
// fail and the rest of the session print nothing.
void catchInterrupt(bool waitingForKey)
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = waitingForKey ? 0 : SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

// At a terminal: a prompt, line editing and history. Ctrl-C drops the line
// being typed, or cancels the line being run, and the session goes on;
// Ctrl-D on an empty line ends it.
void runInteractive(tarno::tools::ScriptRunner& runner)
{
    rl_catch_signals = 0;
    rl_getc_function = readKey;
    runner.setCancelFlag(&gInterrupted);

    int number = 0;
    while (!runner.stopped())
    {
        gInterrupted = 0;
        catchInterrupt(true);
        char* line = readline("tarno-max> ");
        catchInterrupt(false);
        if (gInterrupted != 0)
        {
            // The editor has ended the line on the screen already.
            std::free(line);
            continue;
        }
        if (line == nullptr)
        {
            // End the prompt's line, so the shell's prompt starts on its own.
            std::cout << std::endl;
            break;
        }
        if (*line != '\0')
            add_history(line);
        const std::string text = line;
        std::free(line);
        runner.runLine(text, "<stdin>", ++number, std::filesystem::path());
        std::cout.flush();
    }
    runner.setCancelFlag(nullptr);
    signal(SIGINT, SIG_DFL);
}

#endif

// Standard input, interactively at a terminal.
void runStandardInput(tarno::tools::ScriptRunner& runner)
{
#if TARNO_MAX_LINE_EDITING
    if (isatty(STDIN_FILENO))
    {
        runInteractive(runner);
        return;
    }
#endif
    runner.runStream(std::cin, "<stdin>", std::filesystem::path());
}

// Loads a module file. The host takes anything that is not a regular file
// for a missing one; a folder or a device is named as what it is.
// throws: hostsim::HostError when the module cannot be loaded.
void loadModuleFile(tarno::hostsim::Host& host, const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(fs::u8path(path), ec);
    if (fs::is_directory(status))
        throw tarno::hostsim::HostError("cannot load module " + path + ": " +
                                        std::strerror(EISDIR));
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw tarno::hostsim::HostError("cannot load module " + path + ": not a regular file");
    host.loadModule(path);
}

// Output that did not reach standard output fails the run, whatever else
// happened: the user would otherwise take a cut result for a whole one.
int finishOutput(int status, const std::string& lost)
{
    const std::string reason = lost.empty() ? tarno::tools::flushOutput(std::cout) : lost;
    if (reason.empty())
        return status;
    std::cerr << "tarno-max: cannot write the output: " << reason << '\n';
    return status == 0 ? kRunFailed : status;
}

// The tool's version, then what the module's object says for `version`.
int printVersion(tarno::hostsim::Host& host, const std::string& module)
{
    std::cout << "tarno-max " << TARNO_MAX_TOOL_VERSION << '\n';
    const std::string className = "tarno.voiceallocator";
    try
    {
        loadModuleFile(host, module);
        const int object = host.create(className, {});
        host.clearEvents();
        host.send(object, 0, "version", {});
        for (const auto& line : host.eventsOf<tarno::hostsim::ConsoleEvent>())
            std::cout << className << ": " << line.text << '\n';
        host.destroy(object);
    }
    catch (const std::exception& e)
    {
        std::cerr << "tarno-max: " << failureText(e) << '\n';
        return kUsageOrModuleError;
    }
    return 0;
}

#ifdef _WIN32
// The command line in UTF-8, as every file name is taken: argv holds it in
// the system's code page, which cannot spell every name.
std::vector<std::string> utf8Arguments()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide != nullptr && i < count; ++i)
    {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(std::max(bytes, 1)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), bytes, nullptr, nullptr);
        text.resize(text.size() - 1);
        arguments.push_back(text);
    }
    LocalFree(wide);
    return arguments;
}
#endif

int runTool(int argc, char** argv)
{
#ifdef _WIN32
    // Lines end in "\n" on every system, so that output compares equal.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    CLI::App app{
        "Runs scripts of messages against the tarno.voiceallocator module, loaded into the "
        "substitute host; reads standard input when no script is given.",
        "tarno-max"};
    std::string module = defaultModule();
    std::string format = "text";
    bool strict = false;
    bool version = false;
    std::vector<std::string> scripts;
    // Options are spelled the same everywhere: on Windows a script path may
    // start with a slash.
    app.allow_windows_style_options(false);
    app.add_option("--module", module, "module file to load")->capture_default_str();
    app.add_option("--format", format, "output format: text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    app.add_flag("--strict", strict, "stop at the first line that fails");
    app.add_flag("--version", version, "print the versions of the tool and of the module's object");
    app.add_option("SCRIPT", scripts,
                   "script files, run in order; - is standard input (the default)");
    app.footer(tarno::tools::scriptGrammar());
    try
    {
#ifdef _WIN32
        std::vector<std::string> arguments = utf8Arguments();
        std::vector<char*> pointers;
        for (auto& a : arguments)
            pointers.push_back(a.data());
        if (!pointers.empty())
        {
            argc = static_cast<int>(pointers.size());
            argv = pointers.data();
        }
#endif
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        const int code = app.exit(e);
        return finishOutput(code == 0 ? 0 : kUsageOrModuleError, "");
    }

    if (scripts.empty())
        scripts.push_back(kStdin);
    bool prompt = false;
#if TARNO_MAX_LINE_EDITING
    prompt =
        isatty(STDIN_FILENO) && std::find(scripts.begin(), scripts.end(), kStdin) != scripts.end();
#endif
    tarno::tools::flushOnEndSignals(!prompt);

    if (version)
    {
        tarno::hostsim::Host host;
        return finishOutput(printVersion(host, module), "");
    }

    tarno::tools::EventWriter writer(std::cout, std::cerr,
                                     format == "json" ? tarno::tools::OutputFormat::json
                                                      : tarno::tools::OutputFormat::text);
    tarno::hostsim::Host host;
    tarno::tools::ScriptRunner runner(host, writer, strict);
    try
    {
        loadModuleFile(host, module);
    }
    catch (const std::exception& e)
    {
        std::cout.flush();
        std::cerr << "tarno-max: " << failureText(e) << '\n';
        return kUsageOrModuleError;
    }

    for (const auto& script : scripts)
    {
        if (runner.stopped())
            break;
        if (script == kStdin)
            runStandardInput(runner);
        else
            runner.runFile(script);
    }
    writer.flush();
    return finishOutput(runner.anyFailed() ? kRunFailed : 0, writer.lostOutput());
}

} // namespace

int main(int argc, char** argv)
{
    // Whatever runs out of memory outside a script line (options, the host,
    // reading standard input at the prompt) ends the run with a word.
    try
    {
        return runTool(argc, argv);
    }
    catch (const std::exception& e)
    {
        std::cout.flush();
        std::cerr << "tarno-max: " << failureText(e) << '\n';
        return kRunFailed;
    }
}
