// tarno-max: the command-line host. Loads the module into the substitute
// host and runs scripts of messages against it (see ScriptRunner.hpp).

#include "hostsim/Host.hpp"
#include "tools/tarnomax/EndSignals.hpp"
#include "tools/tarnomax/EventWriter.hpp"
#include "tools/tarnomax/ModulePath.hpp"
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

#ifndef TARNO_MAX_MODULE_SUFFIX
#ifdef _WIN32
#define TARNO_MAX_MODULE_SUFFIX ".mxe64"
#else
#define TARNO_MAX_MODULE_SUFFIX ".so"
#endif
#endif
// The folders of this build's modules, separated by "|".
#ifndef TARNO_MAX_MODULE_DIRS
#define TARNO_MAX_MODULE_DIRS ""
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

// The folder of the running executable, empty when it cannot be told.
std::filesystem::path executableFolder()
{
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    return fs::path(name).parent_path();
#else
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
#endif
}

// The folders given with --path, then this build's module folders, then
// the executable's own folder (where an installed tool keeps its modules);
// each once, in that order.
tarno::tools::ModulePath modulePath(const std::vector<std::string>& given)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> folders;
    auto add = [&folders](const fs::path& folder)
    {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    };
    for (const auto& folder : given)
        add(fs::u8path(folder));
    const std::string built = TARNO_MAX_MODULE_DIRS;
    for (size_t start = 0; start < built.size();)
    {
        const size_t end = std::min(built.find('|', start), built.size());
        add(fs::u8path(built.substr(start, end - start)));
        start = end + 1;
    }
    add(executableFolder());
    return tarno::tools::ModulePath(folders, TARNO_MAX_MODULE_SUFFIX);
}

// What --help adds after the script language: the objects on the module
// path, and the path itself.
std::string objectsText(const tarno::tools::ModulePath& path)
{
    std::string text = "\nObjects found by class name on the module path (new CLASS loads the "
                       "module of that name):\n";
    const auto modules = path.modules();
    if (modules.empty())
        text += "  none\n";
    for (const auto& [name, file] : modules)
        text += "  " + name + "  " + file.u8string() + "\n";
    text += "Module path, searched in order (--path DIR adds a folder before these):\n";
    for (const auto& folder : path.folders())
        text += "  " + folder.u8string() + "\n";
    return text;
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

// The tool's version, then what each object found says to `version`: those
// of the modules given, and of every module on the path.
int printVersions(tarno::hostsim::Host& host, const std::vector<std::string>& given,
                  const tarno::tools::ModulePath& path)
{
    std::cout << "tarno-max " << TARNO_MAX_TOOL_VERSION << '\n';
    int status = 0;
    std::vector<std::string> files = given;
    for (const auto& module : path.modules())
        files.push_back(module.second.u8string());
    for (const auto& file : files)
    {
        try
        {
            loadModuleFile(host, file);
        }
        catch (const std::exception& e)
        {
            std::cerr << "tarno-max: " << failureText(e) << '\n';
            status = kUsageOrModuleError;
        }
    }
    const std::vector<std::string> classes = host.classNames();
    if (classes.empty())
    {
        std::cerr << "tarno-max: no object found: no module on the path and none given with "
                     "--module (see --help)\n";
        return kUsageOrModuleError;
    }
    for (const auto& className : classes)
    {
        if (host.classInfo(className).method("version") == nullptr)
        {
            std::cout << className << ": no version message\n";
            continue;
        }
        try
        {
            const int object = host.create(className, {});
            host.clearEvents();
            host.send(object, 0, "version", {});
            for (const auto& line : host.eventsOf<tarno::hostsim::ConsoleEvent>())
                std::cout << className << ": " << line.text << '\n';
            host.destroy(object);
        }
        catch (const std::exception& e)
        {
            std::cerr << "tarno-max: " << className << ": " << failureText(e) << '\n';
            status = kUsageOrModuleError;
        }
    }
    return status;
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
    CLI::App app{"Runs scripts of messages against the package's objects, loaded into the "
                 "substitute host as Max loads them, and prints what their outlets and console "
                 "say; reads standard input when no script is given. Each object is found by "
                 "its class name on the module path (listed below).",
                 "tarno-max"};
    std::vector<std::string> modules;
    std::vector<std::string> folders;
    std::string format = "text";
    bool strict = false;
    bool version = false;
    bool help = false;
    std::vector<std::string> scripts;
    // Options are spelled the same everywhere: on Windows a script path may
    // start with a slash.
    app.allow_windows_style_options(false);
    // --help is answered after parsing, so that it can list what --path finds.
    app.set_help_flag();
    app.add_flag("-h,--help", help, "print this help and exit");
    // One value each time, so that a script after the option stays a script.
    app.add_option("--module", modules, "a module file to load before the scripts (repeatable)")
        ->type_name("PATH")
        ->allow_extra_args(false);
    app.add_option("--path", folders,
                   "a folder to search for modules by class name, before the build's own "
                   "(repeatable)")
        ->type_name("DIR")
        ->allow_extra_args(false);
    app.add_option("--format", format, "output format: text or json")
        ->check(CLI::IsMember({"text", "json"}))
        ->capture_default_str();
    app.add_flag("--strict", strict, "stop at the first line that fails");
    app.add_flag("--version", version, "print the versions of the tool and of every object found");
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

    const tarno::tools::ModulePath path = modulePath(folders);
    if (help)
    {
        return finishOutput(0,
                            tarno::tools::writeOutput(std::cout, app.help() + objectsText(path)));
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
        return finishOutput(printVersions(host, modules, path), "");
    }

    tarno::tools::EventWriter writer(std::cout, std::cerr,
                                     format == "json" ? tarno::tools::OutputFormat::json
                                                      : tarno::tools::OutputFormat::text);
    tarno::hostsim::Host host;
    tarno::tools::ScriptRunner runner(host, writer, strict);
    runner.setModulePath(&path);
    try
    {
        for (const auto& module : modules)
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
