// The Pd package as a user gets it: the .dek made by the script the pd-dek
// target runs, unpacked into an empty folder, and real Pd (headless, no
// preferences, an empty home) with nothing but that folder on its path.
// Every object of the package is created, answers "version" and runs a
// frame, and the dynamic loader's log shows that Pd loaded nothing for them
// beyond the package's own files. The README's install commands are then
// followed as written, and a patch that declares the library's path finds
// the objects with no search path given at all.

#include "PdSession.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;
namespace fs = std::filesystem;

std::vector<std::string> packageObjects()
{
    std::vector<std::string> objects;
    std::istringstream list(TARNO_PACKAGE_OBJECTS);
    std::string object;
    while (list >> object)
        objects.push_back(object);
    return objects;
}

bool isSignalObject(const std::string& object)
{
    return !object.empty() && object.back() == '~';
}

// Runs a shell command with its output in LOG; returns its exit status.
int shell(const std::string& command, const fs::path& log)
{
    const int raw = std::system((command + " > " + quoted(log.string()) + " 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Makes the .dek into FOLDER as the pd-dek target does; returns its path.
fs::path makeDek(const PdSession& session, const fs::path& folder)
{
    const fs::path dek = folder / TARNO_PD_DEK;
    const std::string command =
        quoted(TARNO_CMAKE_COMMAND) + " -DBUILD_DIR=" + quoted(TARNO_BUILD_DIR) +
        " -DCONFIG=" + TARNO_BUILD_CONFIG + " -DCOMPONENT=" + TARNO_PD_PACKAGE_COMPONENT +
        " -DFOLDER=tarno -DSTAGING=" + quoted((session.dir() / "staging").string()) +
        " -DARCHIVE=" + quoted(dek.string()) + " -DDESCRIPTION=" + quoted(TARNO_PD_OBJECT_LIST) +
        " -DCHECKSUM=ON -P " + quoted(TARNO_ARCHIVE_SCRIPT);
    const fs::path log = session.dir() / "dek.log";
    EXPECT_EQ(shell(command, log), 0) << readText(log);
    return dek;
}

// Every Pd run gets an empty home: nothing the tester installed is found.
void useHome(const fs::path& home)
{
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
}

// A patch that makes every object, asks each for its version and runs
// three frames through it (a signal object gets a sine and a little DSP
// time instead). Each object's first outlet is printed as "OBJECT: ...".
std::string everyObjectPatch(const std::vector<std::string>& objects, bool declarePath)
{
    std::ostringstream p;
    p << "#N canvas 0 50 600 400 10;\n";
    if (declarePath)
        p << "#X declare -path tarno;\n";
    int next = 0;
    std::ostringstream connections;
    auto add = [&](const std::string& line)
    {
        p << line << "\n";
        return next++;
    };
    if (declarePath)
        add("#X obj 300 10 declare -path tarno;");
    for (const std::string& object : objects)
    {
        const int box = add("#X obj 10 100 " + object + (isSignalObject(object) ? ";" : " 2;"));
        const int print = add("#X obj 10 130 print " + object + ";");
        const int start = add("#X obj 10 10 loadbang;");
        const int version = add("#X msg 10 60 version;");
        connections << "#X connect " << box << " 0 " << print << " 0;\n";
        if (isSignalObject(object))
        {
            const int sine = add("#X obj 100 60 osc~ 1000;");
            connections << "#X connect " << sine << " 0 " << box << " 0;\n";
            connections << "#X connect " << start << " 0 " << version << " 0;\n";
            connections << "#X connect " << version << " 0 " << box << " 0;\n";
            continue;
        }
        // Right to left: magnitudes, then frequencies, three times; then version.
        const int steps = add("#X obj 10 30 t b b b b b b b;");
        const int magnitudes = add("#X msg 200 60 0.5 0.25;");
        const int frequencies = add("#X msg 100 60 440 880;");
        connections << "#X connect " << start << " 0 " << steps << " 0;\n";
        for (int outlet = 6; outlet >= 1; --outlet)
            connections << "#X connect " << steps << " " << outlet << " "
                        << (outlet % 2 == 0 ? magnitudes : frequencies) << " 0;\n";
        connections << "#X connect " << steps << " 0 " << version << " 0;\n";
        connections << "#X connect " << magnitudes << " 0 " << box << " 1;\n";
        connections << "#X connect " << frequencies << " 0 " << box << " 0;\n";
        connections << "#X connect " << version << " 0 " << box << " 0;\n";
    }
    const int start = add("#X obj 400 10 loadbang;");
    const int dsp = add("#X msg 400 30 \\; pd dsp 1;");
    const int wait = add("#X obj 400 50 delay 200;");
    const int quit = add("#X msg 400 70 \\; pd quit;");
    connections << "#X connect " << start << " 0 " << dsp << " 0;\n"
                << "#X connect " << start << " 0 " << wait << " 0;\n"
                << "#X connect " << wait << " 0 " << quit << " 0;\n";
    return p.str() + connections.str();
}

// Pd's console after the patch above: nothing failed, every object said its
// version and sent its frames.
void expectEveryObjectRan(const PdRun& run, const std::vector<std::string>& objects)
{
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(linesWith(run.output, "couldn't create").empty()) << run.output;
    EXPECT_TRUE(linesWith(run.output, "error").empty()) << run.output;
    const std::string version = std::string("Tarnokit, version ") + TARNO_PROJECT_VERSION + "+sha.";
    for (const std::string& object : objects)
    {
        SCOPED_TRACE(object);
        bool said = false;
        for (const std::string& line : linesWith(run.output, version))
            said = said || line.find(object) != std::string::npos;
        EXPECT_TRUE(said) << run.output;
        std::vector<std::string> sent; // what [print OBJECT] wrote
        for (const std::string& line : linesWith(run.output, object + ": "))
            if (line.rfind(object + ": ", 0) == 0)
                sent.push_back(line);
        if (isSignalObject(object))
        {
            EXPECT_FALSE(sent.empty()) << run.output;
        }
        else
        {
            ASSERT_FALSE(sent.empty()) << run.output;
            EXPECT_NE(sent.back().find(": 440 880"), std::string::npos) << run.output;
        }
    }
}

// The files the dynamic loader mapped into any process of a run, from its
// LD_DEBUG=files logs (one file per process in DIR).
std::set<std::string> loadedFiles(const fs::path& dir)
{
    std::set<std::string> files;
    const std::regex mapped(R"(file=(\S+) \[\d+\];\s+generating link map)");
    for (const auto& entry : fs::directory_iterator(dir))
    {
        const std::string log = readText(entry.path());
        for (std::sregex_iterator it(log.begin(), log.end(), mapped), end; it != end; ++it)
            files.insert((*it)[1].str());
    }
    return files;
}

// Runs Pd under the loader's log; returns the run and what it loaded.
PdRun runLogged(const PdSession& session, const std::string& name, const std::string& patch,
                const std::vector<std::string>& searchPath, std::set<std::string>& loaded)
{
    const fs::path logs = session.dir() / (name + "-loader");
    fs::create_directories(logs);
    session.write(name + ".pd", patch);
    setenv("LD_DEBUG", "files", 1);
    setenv("LD_DEBUG_OUTPUT", (logs / "ld").c_str(), 1);
    const PdRun run = session.run({name + ".pd"}, searchPath);
    unsetenv("LD_DEBUG");
    unsetenv("LD_DEBUG_OUTPUT");
    loaded = loadedFiles(logs);
    return run;
}

TEST(PdPackage, DekHoldsTheLibraryFolderWithItsObjectListAndChecksum)
{
    const PdSession session("dek-contents");
    const fs::path dek = makeDek(session, session.dir() / "dist");
    EXPECT_TRUE(std::regex_match(dek.filename().string(),
                                 std::regex(std::string(R"(tarno\[v)") + TARNO_PROJECT_VERSION +
                                            R"(\]\(Linux-(amd64|arm64|i386)-32\)\.dek)")))
        << dek.filename();

    const fs::path listing = session.dir() / "listing.txt";
    ASSERT_EQ(shell("unzip -Z1 " + quoted(dek.string()), listing), 0) << readText(listing);
    std::set<std::string> entries;
    std::istringstream lines(readText(listing));
    for (std::string line; std::getline(lines, line);)
        entries.insert(line);
    for (const std::string& entry : entries)
        EXPECT_EQ(entry.rfind("tarno/", 0), 0u) << entry << " lies outside tarno/";
    std::vector<std::string> expected = {"tarno/tarno-meta.pd", "tarno/README.md", "tarno/LICENSE",
                                         "tarno/tarno-partials.wav"};
    for (const std::string& object : packageObjects())
    {
        expected.push_back("tarno/" + object + TARNO_PD_SUFFIX);
        expected.push_back("tarno/" + object + "-help.pd");
    }
    for (const std::string& file : expected)
        EXPECT_EQ(entries.count(file), 1u) << file << " is missing";

    ASSERT_EQ(shell("cd " + quoted(session.dir().string()) + " && unzip -q " +
                        quoted(dek.string()) + " tarno/tarno-meta.pd",
                    session.dir() / "unzip.log"),
              0);
    const std::string meta = session.read("tarno/tarno-meta.pd");
    const std::string fields[] = {"NAME tarno", std::string("VERSION ") + TARNO_PROJECT_VERSION,
                                  "LICENSE", "AUTHOR", "DESCRIPTION"};
    for (const std::string& field : fields)
        EXPECT_NE(meta.find(field), std::string::npos) << field << " in\n" << meta;

    // Beside it: one line per object ("NAME<tab>description") and a
    // checksum sha256sum accepts.
    const std::string objectList = readText(dek.string() + ".txt");
    for (const std::string& object : packageObjects())
        EXPECT_NE(objectList.find(object + "\t"), std::string::npos) << objectList;
    const fs::path check = session.dir() / "sha256.log";
    EXPECT_EQ(shell("cd " + quoted(dek.parent_path().string()) + " && sha256sum -c " +
                        quoted(dek.filename().string() + ".sha256"),
                    check),
              0)
        << readText(check);
}

TEST(PdPackage, UnpackedDekRunsInPdWithOnlyItsFolderAndLoadsNothingElse)
{
    const PdSession session("dek-loads");
    useHome(session.dir() / "home");
    const fs::path dek = makeDek(session, session.dir() / "dist");
    const fs::path unpacked = session.dir() / "unpacked";
    fs::create_directories(unpacked);
    ASSERT_EQ(shell("cd " + quoted(unpacked.string()) + " && unzip -q " + quoted(dek.string()),
                    session.dir() / "unzip.log"),
              0);
    const fs::path folder = fs::canonical(unpacked / "tarno");

    std::set<std::string> baseline;
    const PdRun idle =
        runLogged(session, "idle", everyObjectPatch({}, false), {folder.string()}, baseline);
    ASSERT_EQ(idle.status, 0) << idle.output;
    ASSERT_FALSE(baseline.empty()) << "the loader wrote no log";

    const auto objects = packageObjects();
    std::set<std::string> loaded;
    const PdRun run =
        runLogged(session, "objects", everyObjectPatch(objects, false), {folder.string()}, loaded);
    expectEveryObjectRan(run, objects);

    std::set<std::string> fromPackage;
    for (const std::string& file : loaded)
    {
        if (baseline.count(file) != 0)
            continue;
        const bool inside = file.rfind(folder.string() + "/", 0) == 0;
        EXPECT_TRUE(inside) << file << " was loaded for the package's objects";
        if (inside)
            fromPackage.insert(file);
    }
    EXPECT_EQ(fromPackage.size(), objects.size()) << "one external per object";
}

TEST(PdPackage, ReadmeInstallLetsAPatchDeclareTheLibraryPath)
{
    const PdSession session("readme-install");
    const fs::path home = session.dir() / "home";
    useHome(home);
    makeDek(session, home / "Downloads");
    const std::string follow = quoted(TARNO_CMAKE_COMMAND) + " -DREADME=" + quoted(TARNO_README) +
                               " \"-DSECTION=Installing into Pd\" -DHOME=" + quoted(home.string()) +
                               " -P " + quoted(TARNO_README_SCRIPT);
    const fs::path log = session.dir() / "readme.log";
    ASSERT_EQ(shell(follow, log), 0) << readText(log);

    // A patch of the user's own, in a folder of its own, with no search path.
    fs::create_directories(session.dir() / "project");
    session.write("project/declares.pd", everyObjectPatch(packageObjects(), true));
    expectEveryObjectRan(session.run({"project/declares.pd"}, {}), packageObjects());
}

} // namespace
