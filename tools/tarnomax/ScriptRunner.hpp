#pragma once

// Runs tarno-max scripts against a Host: one command per line, each line's
// events printed as they happen. The commands and what makes a line fail
// are described once, in ScriptGrammar.cpp. A line that fails is reported
// with its script name and line number; the run goes on, or stops in strict
// mode.
//
// Besides a bad line, a line fails when an error is shown on the console
// while it runs: the object's own errors (out of memory among them) and the
// host's refusals on its behalf (an unknown attribute, a message it does not
// understand) are failures a patch would see in the Max window.

#include "hostsim/Host.hpp"
#include "tools/tarnomax/EventWriter.hpp"
#include "tools/tarnomax/ModulePath.hpp"

#include <csignal>
#include <filesystem>
#include <istream>
#include <string>
#include <vector>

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

    // returns: true when the line ran and no error was shown while it ran.
    bool runLine(const std::string& line, const std::string& script, int lineNumber,
                 const std::filesystem::path& folder);
    // Every line of the stream, or up to the first failure in strict mode.
    void runStream(std::istream& in, const std::string& script,
                   const std::filesystem::path& folder);
    // A script that cannot be opened (or is a folder) counts as a failed
    // line 0, with the system's reason.
    void runFile(const std::string& path);

    // A flag a signal handler raises to cancel the line that is running;
    // the runner checks it between frames and lowers it when it has acted.
    // A cancelled line is reported but does not count as failed.
    void setCancelFlag(volatile std::sig_atomic_t* flag) noexcept { mCancel = flag; }
    // Where `new` finds the module of a class not registered yet, and where
    // `class` finds every object; none: only modules loaded already.
    void setModulePath(const ModulePath* path) noexcept { mModules = path; }

    bool anyFailed() const noexcept { return mFailed; }
    // Strict mode after a failure, or output lost: nothing more is run.
    bool stopped() const noexcept { return (mStrict && mFailed) || !mWriter.lostOutput().empty(); }
    int currentObject() const noexcept { return mCurrent; }

  private:
    void execute(const hostsim::Atoms& atoms, const std::filesystem::path& folder);
    // A frames file, or an SDIF file of 1TRC or 1PIC frames.
    void sendFrames(const std::filesystem::path& file);
    void sendSdifFrames(std::istream& in, const std::string& name);
    // Plays the sound file into the current object's signal inlet, audio on.
    void playSound(const std::filesystem::path& file, long vectorSize);
    int requireCurrent() const;
    // Loads the class's module from the path unless the class is registered.
    void loadClass(const std::string& className);
    bool isRegistered(const std::string& className) const;
    // Registered classes and those on the module path.
    std::vector<std::string> knownClasses() const;
    // " (did you mean ...?)" for the names in the line that name nothing.
    std::string hintFor(const hostsim::Atoms& atoms) const;
    bool cancelRequested() const noexcept { return mCancel != nullptr && *mCancel != 0; }

    hostsim::Host& mHost;
    EventWriter& mWriter;
    bool mStrict;
    bool mFailed = false;
    int mCurrent = 0;
    volatile std::sig_atomic_t* mCancel = nullptr;
    const ModulePath* mModules = nullptr;
    // Errors shown on the console during the current line: how many, the
    // first one's text, and where in a frames file it came.
    int mLineErrors = 0;
    std::string mFirstError;
    std::string mFirstErrorWhere;
    std::string mFrameWhere;
};

} // namespace tarno::tools
