#pragma once

// Runs tarno-max scripts against a Host: one command per line, each line's
// events printed as they happen. A line that fails is reported with its
// script name and line number; the run goes on, or stops in strict mode.
//
// Commands (N is a number, everything else is the host's message syntax):
//   new CLASS [arguments]   create an object from its box text; it becomes
//                           the current object
//   use N                   make object N current
//   N message ...           send the message into inlet N of the current
//                           object; a message starting with a number is a
//                           list ("1 0.5 0.25" is "list 0.5 0.25" into inlet 1)
//   get NAME                read an attribute through its getter
//   dsp                     start audio for every object
//   free                    destroy the current object
//   frames FILE             per line of FILE "freqs... | mags...": the
//                           magnitudes into inlet 1, then the frequencies
//                           into inlet 0; FILE is relative to the script's
//                           folder (standard input: the working folder)
//   class                   list the current object's class (with no
//                           current object: every registered class)

#include "hostsim/Host.hpp"
#include "tools/tarnomax/EventWriter.hpp"

#include <filesystem>
#include <istream>
#include <string>

namespace tarno::tools
{

class ScriptRunner
{
  public:
    // Installs itself as the host's listener (recording off) for its life.
    ScriptRunner(hostsim::Host& host, EventWriter& writer, bool strict);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // returns: true when the line ran.
    bool runLine(const std::string& line, const std::string& script, int lineNumber,
                 const std::filesystem::path& folder);
    // Every line of the stream, or up to the first failure in strict mode.
    void runStream(std::istream& in, const std::string& script,
                   const std::filesystem::path& folder);
    // A script that cannot be opened counts as a failed line 0.
    void runFile(const std::string& path);

    bool anyFailed() const noexcept { return mFailed; }
    // Strict mode after a failure: nothing more is run.
    bool stopped() const noexcept { return mStrict && mFailed; }
    int currentObject() const noexcept { return mCurrent; }

  private:
    void execute(const hostsim::Atoms& atoms, const std::filesystem::path& folder);
    void sendFrames(const std::filesystem::path& file);
    int requireCurrent() const;

    hostsim::Host& mHost;
    EventWriter& mWriter;
    bool mStrict;
    bool mFailed = false;
    int mCurrent = 0;
};

} // namespace tarno::tools
