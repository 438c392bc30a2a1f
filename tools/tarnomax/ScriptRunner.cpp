/*
 * Runs script lines one at a time against the host: a line is parsed into atoms, and execute turns
 * them into host calls or throws. What the host emits meanwhile comes back through the listener
 * set in the constructor, which writes it out and counts the errors. runLine clears that count
 * first and afterwards joins both kinds of failure in one report, so a line can fail without an
 * exception. Lines share the current object's number, 0 for none, which new and use set and free
 * clears. runFile and runStream feed runLine until the input ends or stopped() is true.
 */
#include "tools/tarnomax/ScriptRunner.hpp"

#include "tools/analyse/AudioFile.hpp"
#include "tools/sdif/SdifPeakFrames.hpp"
#include "tools/sdif/SdifReader.hpp"
#include "tools/tarnomax/LineReader.hpp"
#include "tools/tarnomax/NameHints.hpp"
#include "tools/tarnomax/ScriptGrammar.hpp"
#include "tools/tarnomax/ScriptLine.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>
#include <stdexcept>

namespace tarno::tools
{

namespace
{

using hostsim::Atom;
using hostsim::Atoms;
using hostsim::HostError;

// A failed command; its text is the report.
class LineError : public std::runtime_error
{
  public:
    explicit LineError(const std::string& what) : std::runtime_error(what) {}
};

// The user cancelled the line (Ctrl-C at a terminal).
class Cancelled : public std::runtime_error
{
  public:
    Cancelled() : std::runtime_error("cancelled") {}
};

std::string tooLongText(int lineNumber)
{
    // The shift by 20 turns bytes into MiB: 1048576 becomes 1.
    return "line " + std::to_string(lineNumber) + " is longer than " +
           std::to_string(LineReader::kMaxLineBytes >> 20) + " MiB";
}

// Why the line the reader skipped could not be run; "" for a line it read.
std::string unreadLineText(LineReader::Status status, int lineNumber)
{
    if (status == LineReader::Status::tooLong)
        return tooLongText(lineNumber);
    if (status == LineReader::Status::outOfMemory)
        return "out of memory";
    return "";
}

// Null for a long or a float, so a caller tests the kind and gets the text in one step. The
// pointer leads into the atom and is good only as long as the atom is.
const std::string* symbolOf(const Atom& a)
{
    return std::get_if<std::string>(&a);
}

std::int64_t objectNumber(const Atoms& atoms, const std::string& command)
{
    // The command word is an atom too, hence 2. A float such as "2." is refused, not rounded.
    if (atoms.size() != 2 || !std::holds_alternative<std::int64_t>(atoms[1]))
        throw LineError(command + " needs one object number");
    return std::get<std::int64_t>(atoms[1]);
}

// Serves the hints only: execute compares the words itself, so a command missing here still runs
// but is never suggested.
const std::vector<std::string> kCommands = {"new",    "use",  "get",   "dsp",     "free",
                                            "frames", "play", "class", "connect", "help"};

// The class's attribute names, each after `prefix` ("@", "get").
std::vector<std::string> attributeNames(const hostsim::ClassInfo& info, const std::string& prefix)
{
    std::vector<std::string> names;
    // The prefix "get" also filters: an attribute without a getter is left out, so that no hint
    // offers a get message for it.
    for (const auto& a : info.attributes)
        if (prefix != "get" || a.hasGetter)
            names.push_back(prefix + a.name);
    return names;
}

// The largest vector play takes: beyond it a vector would be seconds long.
constexpr std::int64_t kMaxVectorSize = 65536;

// The host counts creation arguments in 16 bits: the object never sees
// the ones after this many.
constexpr std::size_t kMaxCreationArguments = 32767;

// A host symbol is a C string: one with a NUL byte in it would reach the
// object cut short, so the line is refused, with the byte shown.
void refuseNulBytes(const Atoms& atoms)
{
    for (const auto& a : atoms)
    {
        const std::string* s = symbolOf(a);
        if (s == nullptr || s->find('\0') == std::string::npos)
            continue;
        std::string shown;
        for (char c : *s)
            shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        throw LineError("the symbol \"" + shown + "\" holds a NUL byte, which no host symbol can");
    }
}

void expectNoArguments(const Atoms& atoms, const std::string& command)
{
    if (atoms.size() != 1)
        throw LineError(command + " takes no arguments");
}

} // namespace

ScriptRunner::ScriptRunner(hostsim::Host& host, EventWriter& writer, bool strict)
    : mHost(host), mWriter(writer), mStrict(strict)
{
    mHost.setRecording(false);
    // The listener captures this, so the runner must stay at its address until the destructor
    // takes the listener away.
    mHost.setListener(
        [this](const hostsim::HostEvent& e)
        {
            mWriter.event(e);
            const auto* line = std::get_if<hostsim::ConsoleEvent>(&e);
            // The order of the conditions matters: the count goes up only for a console event at
            // error level, and the comparison with 0 lets just the first one set the text and the
            // place. The place is copied now because mFrameWhere moves on with the next frame or
            // piece.
            if (line != nullptr && line->level == hostsim::ConsoleLevel::error &&
                mLineErrors++ == 0)
            {
                mFirstError = line->text;
                mFirstErrorWhere = mFrameWhere;
            }
        });
}

ScriptRunner::~ScriptRunner()
{
    // The host may outlive the runner and would otherwise call into a destroyed object.
    mHost.setListener(nullptr);
}

bool ScriptRunner::runLine(const std::string& line, const std::string& script, int lineNumber,
                           const std::filesystem::path& folder)
{
    // These four belong to one line. Left over, they would fail a good line for an earlier one's
    // error, or name a place in a file that line never touched.
    mLineErrors = 0;
    mFirstError.clear();
    mFirstErrorWhere.clear();
    mFrameWhere.clear();
    std::string failure;
    // Declared outside the try because hintFor reads them after it.
    Atoms atoms;
    try
    {
        // runStream's reader already bounds its lines; this covers a line passed in directly.
        // Exactly 1048576 bytes still pass.
        if (line.size() > LineReader::kMaxLineBytes)
            throw LineError(tooLongText(lineNumber));
        atoms = parseScriptLine(line);
        refuseNulBytes(atoms);
        // A blank line or one with only a comment has no atoms and succeeds; execute relies on
        // there being a first atom.
        if (!atoms.empty())
            execute(atoms, folder);
    }
    catch (const Cancelled& e)
    {
        // The request is used up here, so that it does not cancel the next line as well. A
        // cancelled line is reported but does not set mFailed. Cancelled must be caught ahead of
        // std::exception, its base, or it would count as an ordinary failure.
        if (mCancel != nullptr)
            *mCancel = 0;
        mWriter.scriptError(script, lineNumber, e.what());
        return false;
    }
    catch (const std::bad_alloc&)
    {
        failure = "out of memory";
    }
    catch (const std::exception& e)
    {
        failure = e.what();
    }
    // An exception's text takes precedence over errors the host reported on the way. With three
    // reported errors, the first at frames.txt:4, the text is "an error was reported at
    // frames.txt:4: ... (and 2 more)".
    if (failure.empty() && mLineErrors > 0)
    {
        failure = "an error was reported";
        if (!mFirstErrorWhere.empty())
            failure += " at " + mFirstErrorWhere;
        failure += ": " + mFirstError;
        if (mLineErrors > 1)
            failure += " (and " + std::to_string(mLineErrors - 1) + " more)";
        // The host words its refusals as the real host does; the hint is ours.
        try
        {
            failure += hintFor(atoms);
        }
        catch (const std::exception&)
        {
            // No hint then; the failure stands as it is.
        }
    }
    if (failure.empty())
        return true;
    mWriter.scriptError(script, lineNumber, failure);
    mFailed = true;
    return false;
}

void ScriptRunner::runStream(std::istream& in, const std::string& script,
                             const std::filesystem::path& folder)
{
    LineReader reader(in);
    std::string line;
    while (!stopped())
    {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::end)
            break;
        const std::string unread = unreadLineText(status, reader.lineNumber());
        if (!unread.empty())
        {
            // The reader has already skipped the rest of this line, so the next read starts on a
            // new one and the line numbers stay right.
            mWriter.scriptError(script, reader.lineNumber(), unread);
            mFailed = true;
            continue;
        }
        // The result can be ignored: a failure is kept in mFailed, and stopped() is asked again
        // before the next read.
        runLine(line, script, reader.lineNumber(), folder);
    }
}

void ScriptRunner::runFile(const std::string& path)
{
    std::ifstream in;
    const std::string reason = openForReading(path, in);
    if (!reason.empty())
    {
        // Lines count from 1, so 0 marks a failure that belongs to no line.
        mWriter.scriptError(path, 0, "cannot open the script: " + reason);
        mFailed = true;
        return;
    }
    // The script's folder goes along so that relative names in frames and play start from it. For
    // a script named without a folder it is empty, and joining it leaves such a name as it is.
    runStream(in, path, std::filesystem::u8path(path).parent_path());
}

int ScriptRunner::requireCurrent() const
{
    // The number alone is not enough: the object may have gone since it was made current.
    if (mCurrent == 0 || !mHost.exists(mCurrent))
        throw LineError("no current object: create one with new, or choose one with use");
    return mCurrent;
}

bool ScriptRunner::isRegistered(const std::string& className) const
{
    const std::vector<std::string> known = mHost.classNames();
    return std::find(known.begin(), known.end(), className) != known.end();
}

std::vector<std::string> ScriptRunner::knownClasses() const
{
    // A class may appear twice, as a registered one and as a module file; closeNames drops the
    // repetition.
    std::vector<std::string> names = mHost.classNames();
    if (mModules != nullptr)
        for (const auto& module : mModules->modules())
            names.push_back(module.first);
    return names;
}

// Gives "" when the name in question is known, since the error was then about something else. If
// the class has an attribute numvoices, the line `0 numvoics 3` yields ` (did you mean
// "numvoices"?)`.
std::string ScriptRunner::hintFor(const Atoms& atoms) const
{
    // A message into an inlet of the current object whose selector names
    // neither a method nor an attribute (nor get<attribute>).
    if (atoms.size() >= 2 && std::holds_alternative<std::int64_t>(atoms[0]) && mCurrent != 0 &&
        mHost.exists(mCurrent))
    {
        const std::string* selector = symbolOf(atoms[1]);
        if (selector == nullptr)
            return "";
        const hostsim::ClassInfo info = mHost.classInfo(mHost.className(mCurrent));
        std::vector<std::string> names = attributeNames(info, "");
        const std::vector<std::string> getters = attributeNames(info, "get");
        if (std::find(names.begin(), names.end(), *selector) != names.end() ||
            std::find(getters.begin(), getters.end(), *selector) != getters.end())
            return "";
        for (const auto& m : info.methods)
        {
            // A private method's name still counts as known, but it is not offered as a
            // suggestion.
            if (m.name == *selector)
                return "";
            if (!m.isPrivate())
                names.push_back(m.name);
        }
        names.insert(names.end(), getters.begin(), getters.end());
        return didYouMean(*selector, names);
    }
    // Attribute arguments of a box that name no attribute of its class.
    const std::string* command = atoms.empty() ? nullptr : symbolOf(atoms[0]);
    if (command != nullptr && *command == "new" && atoms.size() >= 2 && symbolOf(atoms[1]) &&
        isRegistered(*symbolOf(atoms[1])))
    {
        const hostsim::ClassInfo info = mHost.classInfo(*symbolOf(atoms[1]));
        const std::vector<std::string> names = attributeNames(info, "@");
        std::string hints;
        for (size_t i = 2; i < atoms.size(); ++i)
        {
            // A lone "@" names nothing and is passed over. Several unknown attributes each add
            // their own hint, in the order of the arguments.
            const std::string* s = symbolOf(atoms[i]);
            if (s != nullptr && s->size() > 1 && (*s)[0] == '@' &&
                std::find(names.begin(), names.end(), *s) == names.end())
                hints += didYouMean(*s, names);
        }
        return hints;
    }
    return "";
}

void ScriptRunner::loadClass(const std::string& className)
{
    if (mModules == nullptr)
        return;
    if (isRegistered(className))
        return;
    // Finding no file is no error here: the new command checks isRegistered afterwards and words
    // the failure, with a hint.
    const std::filesystem::path file = mModules->find(className);
    if (!file.empty())
        mHost.loadModule(file.u8string());
}

void ScriptRunner::execute(const Atoms& atoms, const std::filesystem::path& folder)
{
    // Only a long selects an inlet. A line starting with a float, such as `1. 5`, is no symbol
    // either and ends as an unknown command.
    if (const auto* inlet = std::get_if<std::int64_t>(&atoms[0]))
    {
        const int object = requireCurrent();
        if (atoms.size() < 2)
            throw LineError("no message after inlet " + std::to_string(*inlet));
        const int inlets = mHost.inletCount(object);
        // Compared in 64 bits, before the cast to int: cast first, 4294967296 could pass for inlet
        // 0.
        if (*inlet < 0 || *inlet >= inlets)
            throw LineError("inlet " + std::to_string(*inlet) + " does not exist: the object has " +
                            std::to_string(inlets) + (inlets == 1 ? " inlet" : " inlets"));
        mHost.send(object, static_cast<int>(*inlet), Atoms(atoms.begin() + 1, atoms.end()));
        return;
    }
    const std::string* command = symbolOf(atoms[0]);
    if (command == nullptr)
        throw LineError("unknown command: " + hostsim::formatAtom(atoms[0]));

    if (*command == "new")
    {
        if (atoms.size() < 2 || symbolOf(atoms[1]) == nullptr)
            throw LineError("new needs a class name");
        const std::size_t count = atoms.size() - 2;
        // A warning sent straight to the writer does not pass the listener, so the line can still
        // succeed. The arguments are all handed to create regardless.
        if (count > kMaxCreationArguments)
            mWriter.event(hostsim::ConsoleEvent{
                0, hostsim::ConsoleLevel::warning,
                "tarno-max: the object gets the first " + std::to_string(kMaxCreationArguments) +
                    " of the " + std::to_string(count) +
                    " creation arguments: the host counts them in 16 bits"});
        const std::string& className = *symbolOf(atoms[1]);
        loadClass(className);
        // Asked again after loading, because there may have been no module file, or one that
        // registered some other class.
        if (!isRegistered(className))
            throw LineError("no class named \"" + className + "\"" +
                            didYouMean(className, knownClasses()));
        // Assigned only once create has returned: if it throws, the previous object stays current.
        mCurrent = mHost.create(className, Atoms(atoms.begin() + 2, atoms.end()));
    }
    else if (*command == "use")
    {
        const std::int64_t n = objectNumber(atoms, "use");
        // The range is checked before the cast, so that 4294967297 is not taken for object 1.
        if (n <= 0 || n > INT32_MAX || !mHost.exists(static_cast<int>(n)))
            throw LineError("object " + std::to_string(n) + " does not exist");
        mCurrent = static_cast<int>(n);
    }
    else if (*command == "get")
    {
        if (atoms.size() != 2 || symbolOf(atoms[1]) == nullptr)
            throw LineError("get needs one attribute name");
        const int object = requireCurrent();
        const std::string& name = *symbolOf(atoms[1]);
        Atoms value;
        try
        {
            value = mHost.getAttribute(object, name);
        }
        catch (const HostError& e)
        {
            const hostsim::ClassInfo info = mHost.classInfo(mHost.className(object));
            // An attribute the class does have failed for another reason, so the host's error goes
            // on unchanged; a hint would mislead.
            if (info.attribute(name) != nullptr)
                throw;
            throw LineError(e.what() + didYouMean(name, attributeNames(info, "")));
        }
        mWriter.attribute(object, name, value);
    }
    else if (*command == "dsp")
    {
        expectNoArguments(atoms, "dsp");
        mHost.startAudio();
    }
    else if (*command == "free")
    {
        expectNoArguments(atoms, "free");
        mHost.destroy(requireCurrent());
        // No other object takes its place, even if some are left: the script has to choose one
        // with use.
        mCurrent = 0;
    }
    else if (*command == "frames")
    {
        if (atoms.size() != 2 || symbolOf(atoms[1]) == nullptr)
            throw LineError("frames needs one file name");
        // Called for its check alone: sendFrames reads mCurrent directly and relies on it being a
        // live object.
        requireCurrent();
        std::filesystem::path file = std::filesystem::u8path(*symbolOf(atoms[1]));
        if (file.is_relative())
            file = folder / file;
        sendFrames(file);
    }
    else if (*command == "play")
    {
        if (atoms.size() < 2 || atoms.size() > 3 || symbolOf(atoms[1]) == nullptr ||
            (atoms.size() == 3 && !std::holds_alternative<std::int64_t>(atoms[2])))
            throw LineError("play needs a sound file and, if you like, a vector size: play FILE "
                            "[VECTOR]");
        std::int64_t vectorSize = hostsim::Host::kVectorSize;
        if (atoms.size() == 3)
            vectorSize = std::get<std::int64_t>(atoms[2]);
        // Checked while still 64 bits wide, since long has only 32 on Windows.
        if (vectorSize < 1 || vectorSize > kMaxVectorSize)
            throw LineError("play: a vector size of " + std::to_string(vectorSize) +
                            "; it must be 1 to " + std::to_string(kMaxVectorSize));
        requireCurrent();
        std::filesystem::path file = std::filesystem::u8path(*symbolOf(atoms[1]));
        if (file.is_relative())
            file = folder / file;
        playSound(file, static_cast<long>(vectorSize));
    }
    else if (*command == "class")
    {
        expectNoArguments(atoms, "class");
        if (mCurrent != 0 && mHost.exists(mCurrent))
        {
            mWriter.classListing(mHost.classInfo(mHost.className(mCurrent)));
        }
        else
        {
            // Modules are otherwise loaded on demand, so they are all loaded first to make the
            // listing complete. One that throws while loading ends the command before anything is
            // listed.
            if (mModules != nullptr)
                for (const auto& module : mModules->modules())
                    loadClass(module.first);
            for (const auto& name : mHost.classNames())
                mWriter.classListing(mHost.classInfo(name));
        }
    }
    else if (*command == "connect")
    {
        if (atoms.size() != 5 ||
            !std::all_of(atoms.begin() + 1, atoms.end(),
                         [](const Atom& a) { return std::holds_alternative<std::int64_t>(a); }))
            throw LineError("connect needs four numbers: OBJECT OUTLET OBJECT INLET");
        int numbers[4];
        for (size_t i = 0; i < 4; ++i)
        {
            const std::int64_t n = std::get<std::int64_t>(atoms[i + 1]);
            // Only the range of int is checked here; whether the objects, outlet and inlet exist
            // is left to the host.
            if (n < 0 || n > INT32_MAX)
                throw LineError("connect: " + std::to_string(n) + " is no object, outlet or inlet");
            numbers[i] = static_cast<int>(n);
        }
        mHost.connect(numbers[0], numbers[1], numbers[2], numbers[3]);
    }
    else if (*command == "help")
    {
        expectNoArguments(atoms, "help");
        mWriter.help(scriptGrammar());
    }
    else
    {
        const std::string hint = didYouMean(*command, kCommands);
        throw LineError("unknown command: " + *command +
                        (hint.empty() ? " (help lists the commands)" : hint));
    }
}

void ScriptRunner::playSound(const std::filesystem::path& file, long vectorSize)
{
    const int object = mCurrent;
    const hostsim::ClassInfo info = mHost.classInfo(mHost.className(object));
    // Refused before the file is read or audio started, so a wrong current object costs nothing.
    if (!info.dspInit)
        throw LineError("play needs a signal object: " + info.name +
                        " takes no sound (make the analyser current with use)");
    MonoAudio sound;
    try
    {
        sound = readMono(file.u8string());
    }
    catch (const AudioFileError& e)
    {
        throw LineError(std::string(e.what()) + " (play reads " + readableSoundFiles() + ")");
    }
    const std::vector<double> samples(sound.samples.begin(), sound.samples.end());
    // Started only after the file has been read, so an unreadable file leaves the host's audio as
    // it was.
    mHost.startAudio(sound.sampleRate, vectorSize, hostsim::AudioMode::deterministic);
    // About a second at a time, in whole vectors, so that Ctrl-C is heard
    // and an error can say where it came; the host plays the pieces as one.
    const auto vector = static_cast<std::size_t>(vectorSize);
    // At 44100 Hz with vectors of 64 this is 689 vectors, 44096 samples. A vector of 65536 is
    // longer than a second and the division gives 0; the max makes it one vector, as a piece of 0
    // would keep the loop from ever advancing.
    const std::size_t piece =
        vector * std::max<std::size_t>(1, static_cast<std::size_t>(sound.sampleRate) / vector);
    for (std::size_t at = 0; at < samples.size(); at += piece)
    {
        if (cancelRequested())
            throw Cancelled();
        char seconds[32];
        // The time is where the piece starts, so an error is placed to within one piece, not to
        // the sample.
        std::snprintf(seconds, sizeof seconds, "%.2f s",
                      static_cast<double>(at) / sound.sampleRate);
        mFrameWhere = file.u8string() + " at " + seconds;
        // The last piece is cut at the end of the sound: 100000 samples in pieces of 44096 go out
        // as 44096, 44096 and 11808.
        const auto end =
            samples.begin() + static_cast<std::ptrdiff_t>(std::min(samples.size(), at + piece));
        mHost.play(object,
                   std::vector<double>(samples.begin() + static_cast<std::ptrdiff_t>(at), end));
        // A break is enough: runLine makes the failure out of the errors already counted.
        if ((mStrict && mLineErrors > 0) || !mWriter.lostOutput().empty())
            break;
    }
}

void ScriptRunner::sendSdifFrames(std::istream& in, const std::string& name)
{
    std::vector<SdifPeakFrame> frames;
    try
    {
        // All frames are read before the first is sent, so a file that fails here has sent the
        // object nothing.
        frames = readSdifPeakFrames(in);
    }
    catch (const SdifError& e)
    {
        throw LineError(name + ": " + e.what());
    }
    const int object = mCurrent;
    auto numbers = [](const std::vector<double>& values)
    {
        Atoms atoms;
        atoms.reserve(values.size());
        for (const double v : values)
            atoms.emplace_back(v);
        return atoms;
    };
    for (std::size_t k = 0; k < frames.size(); ++k)
    {
        if (cancelRequested())
            throw Cancelled();
        // Frames count from 0 among those the reader returned.
        mFrameWhere = name + " frame " + std::to_string(k);
        // Asked for each frame, since the object may disappear while the file is being sent.
        if (!mHost.exists(object))
            throw LineError(mFrameWhere + ": the object is gone");
        // Magnitudes go first: an object that acts on inlet 0 would otherwise pair these
        // frequencies with the magnitudes of the frame before.
        mHost.send(object, 1, "list", numbers(frames[k].magnitudes));
        mHost.send(object, 0, "list", numbers(frames[k].frequencies));
        if ((mStrict && mLineErrors > 0) || !mWriter.lostOutput().empty())
            break;
    }
}

void ScriptRunner::sendFrames(const std::filesystem::path& file)
{
    std::ifstream in;
    const std::string name = file.u8string();
    const std::string reason = openForReading(name, in);
    if (!reason.empty())
        throw LineError("cannot open the frames file " + name + ": " + reason);
    const int object = mCurrent;
    if (mHost.inletCount(object) < 2)
        throw LineError("frames need an object with 2 inlets");
    // The stream's content decides, not the file's name. Both ways of reading go on with this same
    // stream, so the test has to leave it at the start.
    if (SdifReader::startsAnSdifFile(in))
    {
        sendSdifFrames(in, name);
        return;
    }

    LineReader reader(in);
    std::string line;
    for (;;)
    {
        const LineReader::Status status = reader.next(line);
        if (status == LineReader::Status::end)
            break;
        if (cancelRequested())
            throw Cancelled();
        // Kept in the member as well, so that an error the host reports during the sends below is
        // placed at this line of the file.
        mFrameWhere = name + ":" + std::to_string(reader.lineNumber());
        const std::string where = mFrameWhere + ": ";
        const std::string unread = unreadLineText(status, reader.lineNumber());
        // Unlike in a script, where the run goes on, an unreadable line ends the whole frames
        // file. What was sent before it stays sent.
        if (!unread.empty())
            throw LineError(where + unread);
        Atoms atoms;
        try
        {
            atoms = parseScriptLine(line);
        }
        catch (const HostError& e)
        {
            throw LineError(where + e.what());
        }
        // Blank and comment lines send nothing but still count in the line numbers.
        if (atoms.empty())
            continue;
        // The line `440 660. | 0.5 0.25` fills freqs with 440 and 660. and mags with 0.5 and 0.25.
        // Longs and floats are both taken, and the two sides are not compared in length.
        Atoms freqs;
        Atoms mags;
        bool seenBar = false;
        for (const auto& a : atoms)
        {
            const std::string* s = symbolOf(a);
            // Only the first bar separates; a second one falls to the next branch and is refused
            // as not a number.
            if (s != nullptr && *s == "|" && !seenBar)
            {
                seenBar = true;
            }
            else if (s != nullptr)
            {
                throw LineError(where + "not a number: " + hostsim::formatAtom(a));
            }
            else
            {
                (seenBar ? mags : freqs).push_back(a);
            }
        }
        if (!seenBar)
            throw LineError(where + "no | between the frequencies and the magnitudes");
        if (!mHost.exists(object))
            throw LineError(where + "the object is gone");
        mHost.send(object, 1, "list", mags);
        mHost.send(object, 0, "list", freqs);
        // In strict mode the first error ends the file: the rest would run
        // on a state the user has been told is wrong. Nor is there a point
        // in going on once output is lost.
        if ((mStrict && mLineErrors > 0) || !mWriter.lostOutput().empty())
            break;
    }
    // Catches a request made during the last frame, after the check inside the loop; without it
    // the line would end as if it had not been cancelled.
    if (cancelRequested())
        throw Cancelled();
}

} // namespace tarno::tools
