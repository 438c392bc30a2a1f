/*
 * Holds the description of the script language as one constant text. Nothing here is parsed or
 * computed: the commands themselves are carried out by ScriptRunner::execute, and lines are split
 * by parseScriptLine. A change to either therefore has to be made in this text by hand. The same
 * goes for the output section, which mirrors what EventWriter prints.
 */
#include "tools/tarnomax/ScriptGrammar.hpp"

namespace tarno::tools
{

// Returns a pointer to a string literal, which lives as long as the program: the caller must not
// free it and may keep it. Nothing is allocated, so noexcept holds. The help command hands it to
// EventWriter::help, which takes it as a std::string.
const char* scriptGrammar() noexcept
{
    // In a raw string every line break and space is printed as it stands, and a backslash is an
    // ordinary character: the \n in the printf example stays two characters, as the shell needs
    // it. The text must not contain a closing parenthesis followed by a double quote, which would
    // end the literal. Some numbers repeat constants from the code and must change with them: 1
    // MiB is LineReader::kMaxLineBytes, and the default vector of play is Host::kVectorSize. A new
    // command needs an entry here, a branch in execute and a word in kCommands.
    return R"(Script lines (one message per line, the host's message syntax: atoms split
at white space; a number with a decimal point or an exponent is a float,
another number a long, anything else a symbol; double quotes make one symbol
with spaces; # starts a comment; a line may hold at most 1 MiB):
  new CLASS [arguments]  create an object from its box text; it becomes the
                         current object (objects are numbered 1, 2, ...);
                         a class not loaded yet is loaded from the module
                         of its name on the module path (see --help)
  use N                  make object N current
  connect A OUTLET B INLET
                         wire outlet OUTLET of object A into inlet INLET of
                         object B (outlets and inlets from 0, the leftmost);
                         what leaves A's outlet then reaches B, and is shown
                         as A's outlet event before B's events
  N message ...          send a message into inlet N of the current object;
                         one that starts with a number is a list
                         ("1 0.5 0.25" is "list 0.5 0.25" into inlet 1)
  get NAME               print an attribute, read through its getter
  dsp                    start audio for every object (44.1 kHz, vectors of
                         64); play starts it itself
  free                   destroy the current object
  frames FILE            send a file of frames, one a line: frequencies,
                         then |, then magnitudes; each line sends the
                         magnitudes into inlet 1, then the frequencies into
                         inlet 0 (FILE is relative to the script's folder).
                         An SDIF file sends its 1TRC (sinusoidal tracks) or
                         1PIC (picked peaks) frames the same way, a frame's
                         rows in file order, from its first stream of them
  play FILE [VECTOR]     play a sound file into the signal inlet of the
                         current object (tarno.peaks~): audio on at the
                         file's sample rate, in vectors of VECTOR samples
                         (64 unless given), channels mixed to one, the last
                         vector filled up with silence; each vector runs
                         the object, then the clocks that fell due, so the
                         same file gives the same output every time. FILE
                         is relative to the script's folder: any sound
                         file libsndfile reads, or in a build without it
                         (Windows) a WAV file of PCM (8, 16, 24, 32 bits)
                         or float (32, 64 bits) samples
  class                  list the methods and attributes of the current
                         object's class (of every class when there is none)
  help                   print this description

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
        (also on standard error, as in text)
        {"event":"help","text":"..."}

A line fails when it is bad (an unknown command, no current object, an
inlet that does not exist, a file that cannot be read, a line over 1 MiB) or
when the object or the host reports an error while it runs (error: ...
lines, such as an unknown attribute or a message the object does not
understand). A failed line is reported with its script and line number and
the run goes on, unless --strict is given.
Exit status: 0 every line ran, 1 a line failed, 2 usage error or a module
that cannot be loaded.

At a terminal, lines are edited and kept in a history; Ctrl-C cancels the
line being typed or run, Ctrl-D ends the session.

Example:
  printf 'new tarno.voiceallocator 2\n1 0.5 0.25\n0 440. 660.\nget numvoices\n' | tarno-max
)";
}

} // namespace tarno::tools
