#pragma once

// Runs real Pd headless on patches the tests write: each session is a
// fresh folder holding the patch and whatever files it reads and writes,
// and Pd runs with that folder and the built externals on its search path,
// no preferences, no audio and no GUI, in batch mode (as fast as it can,
// until the patch sends "pd quit"). A stuck Pd is killed after a minute.
// In a sanitizer build, TARNO_PD_ENVIRONMENT loads the sanitizer's runtime
// into Pd, which is not instrumented itself.
//
// Also here: the frame-player patch, which plays a file of messages into
// one object (a line "0 ..." into the left inlet, "1 ..." into the right
// one, a line "2" stops and starts Pd's audio, which rebuilds the object's
// client as an audio start does in Max) and writes every message of every
// outlet to a text file, one line each, prefixed with the outlet number.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarno::pdtest
{

struct PdRun
{
    int status = -1;    // Pd's exit status; 124 when it had to be killed
    std::string output; // standard output and error, interleaved
};

inline std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file);
    out << text;
}

inline std::string quoted(const std::string& text)
{
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class PdSession
{
  public:
    // name: a folder name unique to the test.
    explicit PdSession(const std::string& name)
        : mDir(std::filesystem::path(TARNO_PD_WORK_DIR) / name)
    {
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
    }

    const std::filesystem::path& dir() const noexcept { return mDir; }

    void write(const std::string& file, const std::string& text) const
    {
        writeText(mDir / file, text);
    }

    std::string read(const std::string& file) const { return readText(mDir / file); }

    bool exists(const std::string& file) const { return std::filesystem::exists(mDir / file); }

    // Opens the given patches (paths relative to the session folder, or
    // absolute) in one Pd, with the given folders on its search path (by
    // default the built externals), and waits for it to quit.
    PdRun run(const std::vector<std::string>& patches,
              const std::vector<std::string>& searchPath = {TARNO_PD_EXTERNALS_DIR}) const
    {
        std::string command = "cd " + quoted(mDir.string()) + " && env " + TARNO_PD_ENVIRONMENT +
                              " timeout 60 " + quoted(TARNO_PD_EXECUTABLE) +
                              " -nogui -noaudio -nomidi -batch -noprefs -stderr";
        for (const std::string& folder : searchPath)
            command += " -path " + quoted(folder);
        for (const std::string& patch : patches)
            command += " -open " + quoted(patch);
        command += " > pd.log 2>&1";
        PdRun run;
        const int raw = std::system(command.c_str());
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.output = read("pd.log");
        return run;
    }

  private:
    std::filesystem::path mDir;
};

// A patch that plays "in.txt" (one message a line, each ending in ';',
// starting with the inlet number) into the object made from boxText, writes
// every outlet message to "out.txt" as "OUTLET atoms...;" and quits.
inline std::string framePlayerPatch(const std::string& boxText)
{
    std::ostringstream p;
    p << "#N canvas 0 50 600 400 10;\n"
      << "#X obj 10 10 loadbang;\n"                    // 0
      << "#X obj 10 30 t b b;\n"                       // 1
      << "#X msg 120 50 read in.txt \\, rewind;\n"     // 2
      << "#X obj 10 70 until;\n"                       // 3
      << "#X obj 10 90 textfile;\n"                    // 4
      << "#X obj 10 110 route 0 1 2;\n"                // 5
      << "#X obj 10 140 " << boxText << ";\n"          // 6
      << "#X obj 10 170 list prepend 0;\n"             // 7
      << "#X obj 110 170 list prepend 1;\n"            // 8
      << "#X obj 210 170 list prepend 2;\n"            // 9
      << "#X obj 310 170 list prepend 3;\n"            // 10
      << "#X obj 10 200 list prepend add;\n"           // 11
      << "#X obj 10 220 list trim;\n"                  // 12
      << "#X obj 10 240 textfile;\n"                   // 13
      << "#X obj 200 90 t b b b;\n"                    // 14
      << "#X msg 200 210 write out.txt;\n"             // 15
      << "#X msg 300 210 \\; pd quit;\n"               // 16
      << "#X msg 200 130 \\; pd dsp 0 \\; pd dsp 1;\n" // 17
      << "#X connect 0 0 1 0;\n"
      << "#X connect 1 1 2 0;\n"
      << "#X connect 2 0 4 0;\n"
      << "#X connect 1 0 3 0;\n"
      << "#X connect 3 0 4 0;\n"
      << "#X connect 4 0 5 0;\n"
      << "#X connect 4 1 14 0;\n"
      << "#X connect 14 2 3 1;\n"
      << "#X connect 14 1 15 0;\n"
      << "#X connect 15 0 13 0;\n"
      << "#X connect 14 0 16 0;\n"
      << "#X connect 5 0 6 0;\n"
      << "#X connect 5 1 6 1;\n"
      << "#X connect 5 2 17 0;\n"
      << "#X connect 6 0 7 0;\n"
      << "#X connect 6 1 8 0;\n"
      << "#X connect 6 2 9 0;\n"
      << "#X connect 6 3 10 0;\n"
      << "#X connect 7 0 11 0;\n"
      << "#X connect 8 0 11 0;\n"
      << "#X connect 9 0 11 0;\n"
      << "#X connect 10 0 11 0;\n"
      << "#X connect 11 0 12 0;\n"
      << "#X connect 12 0 13 0;\n";
    return p.str();
}

// The lines of a file Pd wrote with textfile: one message per ';', split
// into atoms at white space.
inline std::vector<std::vector<std::string>> messagesOf(const std::string& text)
{
    std::vector<std::vector<std::string>> messages;
    std::vector<std::string> current;
    std::string atom;
    auto endAtom = [&]
    {
        if (!atom.empty())
            current.push_back(atom);
        atom.clear();
    };
    for (char c : text)
    {
        if (c == ';')
        {
            endAtom();
            messages.push_back(current);
            current.clear();
        }
        else if (c == ' ' || c == '\n' || c == '\t' || c == '\r')
        {
            endAtom();
        }
        else
        {
            atom += c;
        }
    }
    return messages;
}

// Console lines of Pd that carry the given text.
inline std::vector<std::string> linesWith(const std::string& output, const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

} // namespace tarno::pdtest
