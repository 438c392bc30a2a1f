#pragma once

// Prints what a run produces, one line per event, as text for people or as
// JSON lines for programs.
//
// Text: `outlet 2: 1. 1.` (a selector other than "list" comes first:
// `outlet 0: clear`), `post: ...`, `warning: ...`, `error: ...`,
// `attr trackprob: 0.7`; doubles with 6 significant digits and always a
// decimal point. Touches are not shown. Script errors go to the error
// stream as `script:line: text`, after the output so far has been flushed;
// in JSON they are also an "error" event.
//
// Output that cannot be written (a full disk, a closed stream) is lost:
// the writer remembers why, writes nothing more, and its owner reports it.
//
// JSON: one object per line, keys in a fixed order; doubles in their
// shortest round-trip form, always with a decimal point or an exponent so
// that they read back as doubles (NaN and infinities become null):
//   {"event":"outlet","object":1,"outlet":2,"selector":"list","atoms":[1.0,1.0]}
//   {"event":"console","object":1,"level":"warning","text":"..."}
//   {"event":"attr","object":1,"name":"trackprob","atoms":[0.7]}
//   {"event":"touch","object":1,"name":"latency"}
//   {"event":"error","script":"a.txt","line":7,"text":"..."}
//   {"event":"help","text":"..."}

#include "hostsim/ClassInfo.hpp"
#include "hostsim/HostEvent.hpp"

#include <ostream>
#include <string>

namespace tarno::tools
{

enum class OutputFormat
{
    text,
    json
};

class EventWriter
{
  public:
    EventWriter(std::ostream& out, std::ostream& err, OutputFormat format) noexcept
        : mOut(out), mErr(err), mFormat(format)
    {
    }

    void event(const hostsim::HostEvent& e);
    void attribute(int object, const std::string& name, const hostsim::Atoms& atoms);
    void scriptError(const std::string& script, int line, const std::string& text);
    // Text for a person (the `help` command): as it is, or a "help" event.
    void help(const std::string& text);
    // The class's methods and attributes: text `class NAME`, then
    // `method NAME: TYPES` and `attribute NAME: TYPE, label "...", ...`;
    // JSON events "class", "method" and "attribute".
    void classListing(const hostsim::ClassInfo& info);

    // Sends out what is buffered; a failure counts as lost output.
    void flush();
    // "" while every line has been written, else why output was lost.
    const std::string& lostOutput() const noexcept { return mLost; }

  private:
    void write(const std::string& line);

    std::ostream& mOut;
    std::ostream& mErr;
    OutputFormat mFormat;
    std::string mLost;
};

// Writes the text and flushes the stream. returns: as flushOutput.
std::string writeOutput(std::ostream& out, const std::string& text);
// Flushes the stream. returns: "" when all written to it has gone out,
// else why not, as the system says it ("No space left on device").
std::string flushOutput(std::ostream& out);

// Type codes as names: "A_GIMME", "A_CANT", "A_LONG", ...; no codes: "none".
std::string typeNames(const std::vector<int>& types);

} // namespace tarno::tools
