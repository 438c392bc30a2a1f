#pragma once

// Helpers shared by the analyser and resynthesiser tests: sines, levels in
// cents and dB, temporary folders and runs of the built tools.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarno::testsupport
{

inline const double kPi = std::acos(-1.0);

inline std::vector<float> sine(double freqHz, double amp, std::size_t count, double rate,
                               double phase = 0.0)
{
    std::vector<float> x(count);
    for (std::size_t n = 0; n < count; ++n)
        x[n] = static_cast<float>(
            amp * std::sin(2.0 * kPi * freqHz * static_cast<double>(n) / rate + phase));
    return x;
}

inline double cents(double aHz, double bHz)
{
    return 1200.0 * std::log2(aHz / bHz);
}

inline double dB(double linear)
{
    return 20.0 * std::log10(linear);
}

struct ToolRun
{
    int status = -1;
    std::string err;
};

// A folder of its own for one test, removed afterwards; named for the
// process too, so that two test runs on one machine keep apart.
class TempFolder
{
  public:
    explicit TempFolder(const std::string& name)
        : mPath(std::filesystem::temp_directory_path() /
                ("tarno-audio-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() { std::filesystem::remove_all(mPath); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

    // Runs a tool with arguments given as shell words; standard output is
    // discarded, standard error kept.
    ToolRun run(const std::string& tool, const std::string& arguments) const
    {
        const std::filesystem::path err = mPath / "stderr.txt";
        const std::string command =
            "'" + tool + "' " + arguments + " >/dev/null 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        ToolRun r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        std::stringstream s;
        s << in.rdbuf();
        r.err = s.str();
        return r;
    }

  private:
    std::filesystem::path mPath;
};

} // namespace tarno::testsupport
