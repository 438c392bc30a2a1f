// The Pd external against the command-line host: the same script of
// frames and messages, played into the external in real Pd and through
// tarno-max, must give the same output lists in the same order and the
// same warnings.
//
// Pd's numbers are 32-bit floats. So that both hosts see the very same
// input, every real number of a script is first rounded to a float and
// written out exactly; tarno-max runs that copy. Pd writes the lists it
// receives with six significant digits ("%g" of a float), so each value
// tarno-max sends is compared in that form, after the same rounding to a
// float the Pd object applies when it sends.

#include "PdSession.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

using namespace tarno::pdtest;
namespace fs = std::filesystem;

// A number token as the exact value of the float it becomes in Pd; other
// tokens unchanged. Integers stay integers (the scripts' are small enough
// to be exact floats); reals keep a decimal point, which makes them floats
// for tarno-max too.
std::string asHostFloat(const std::string& token)
{
    char* end = nullptr;
    const double value = std::strtod(token.c_str(), &end);
    if (token.empty() || *end != '\0')
        return token;
    if (token.find_first_of(".eE") == std::string::npos)
        return token;
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", static_cast<double>(static_cast<float>(value)));
    std::string exact = text;
    if (exact.find_first_of(".e") == std::string::npos)
        exact += ".";
    return exact;
}

std::vector<std::string> tokensOf(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    std::string token;
    while (in >> token)
        tokens.push_back(asHostFloat(token));
    return tokens;
}

// A real value as a script writes it: six significant digits, always with
// a decimal point or an exponent, so that both hosts read a float.
std::string real(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    std::string written = text;
    if (written.find_first_of(".e") == std::string::npos)
        written += ".";
    return written;
}

std::string joined(const std::vector<std::string>& tokens, std::size_t from = 0)
{
    std::string text;
    for (std::size_t i = from; i < tokens.size(); ++i)
        text += (text.empty() ? "" : " ") + tokens[i];
    return text;
}

// One object class, as both hosts load it.
struct ObjectClass
{
    std::string name;                      // the box's first word
    std::string maxModule;                 // the module tarno-max loads for it
    std::vector<std::string> extraChanges; // messages only this class takes
};

const ObjectClass kAllocator{"tarno.voiceallocator", TARNO_ALLOCATOR_MAX_MODULE, {}};
const ObjectClass kKeeper{"tarno.voicekeeper",
                          TARNO_KEEPER_MAX_MODULE,
                          {"0 hold 1", "0 hold 5", "0 margin 1.5", "0 margin -2", "0 gap 0",
                           "0 gap 4", "0 prioritisedvoices 2", "0 prioritisedvoices 7"}};

// A tarno-max script of one object, with its frames files expanded.
struct Play
{
    std::string boxText;
    std::vector<std::string> messages; // "INLET atoms...", in order
};

// The script's "new" line makes an object of the given class, whatever
// class the script names.
Play readScript(const fs::path& script, const ObjectClass& objectClass)
{
    Play play;
    std::ifstream in(script);
    if (!in)
        throw std::runtime_error("cannot read " + script.string());
    std::string line;
    while (std::getline(in, line))
    {
        const std::vector<std::string> tokens = tokensOf(line);
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        if (tokens[0] == "new")
        {
            play.boxText = joined(tokens, 2).empty() ? objectClass.name
                                                     : objectClass.name + " " + joined(tokens, 2);
        }
        else if (tokens[0] == "frames")
        {
            std::ifstream frames(script.parent_path() / tokens.at(1));
            std::string frame;
            while (std::getline(frames, frame))
            {
                const auto bar = frame.find('|');
                if (bar == std::string::npos)
                    continue;
                play.messages.push_back("1 " + joined(tokensOf(frame.substr(bar + 1))));
                play.messages.push_back("0 " + joined(tokensOf(frame.substr(0, bar))));
            }
        }
        else if (tokens[0] == "0" || tokens[0] == "1" || tokens[0] == "dsp")
        {
            play.messages.push_back(joined(tokens));
        }
        else
        {
            throw std::runtime_error("the Pd player does not take: " + line);
        }
    }
    return play;
}

struct OutletList
{
    int outlet;
    std::vector<std::string> values; // as Pd prints them

    bool operator==(const OutletList& o) const { return outlet == o.outlet && values == o.values; }
};

std::ostream& operator<<(std::ostream& out, const OutletList& l)
{
    out << "outlet " << l.outlet << ":";
    for (const auto& v : l.values)
        out << ' ' << v;
    return out;
}

std::string asPdPrints(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(static_cast<float>(value)));
    return text;
}

struct Observed
{
    std::vector<OutletList> lists;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

Observed runTarnoMax(const PdSession& session, const Play& play, const ObjectClass& objectClass)
{
    std::string script = "new " + play.boxText + "\n";
    for (const std::string& message : play.messages)
        script += message + "\n";
    session.write("max-script.txt", script);
    const std::string command = quoted(TARNO_MAX_TOOL) + " --module " +
                                quoted(objectClass.maxModule) + " --format json " +
                                quoted((session.dir() / "max-script.txt").string()) + " > " +
                                quoted((session.dir() / "max.json").string());
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("tarno-max failed on " + script);

    Observed seen;
    std::istringstream in(session.read("max.json"));
    std::string line;
    while (std::getline(in, line))
    {
        const auto event = nlohmann::json::parse(line);
        if (event["event"] == "outlet" && event["selector"] == "list")
        {
            OutletList list{event["outlet"].get<int>(), {}};
            for (const auto& atom : event["atoms"])
                list.values.push_back(asPdPrints(atom.get<double>()));
            seen.lists.push_back(list);
        }
        else if (event["event"] == "console" && event["level"] == "warning")
        {
            seen.warnings.push_back(event["text"].get<std::string>());
        }
        else if (event["event"] == "console" && event["level"] == "error")
        {
            seen.errors.push_back(event["text"].get<std::string>());
        }
    }
    return seen;
}

Observed runPd(const PdSession& session, const Play& play, const ObjectClass& objectClass)
{
    std::string in;
    for (const std::string& message : play.messages)
        in += (message == "dsp" ? "2" : message) + ";\n";
    session.write("in.txt", in);
    session.write("player.pd", framePlayerPatch(play.boxText));
    const PdRun run = session.run({"player.pd"});
    if (run.status != 0 || !session.exists("out.txt"))
        throw std::runtime_error("Pd did not finish the player:\n" + run.output);

    Observed seen;
    for (const auto& message : messagesOf(session.read("out.txt")))
    {
        if (message.empty())
            continue;
        const int outlet = std::atoi(message[0].c_str());
        if (outlet < 3)
            seen.lists.push_back({outlet, {message.begin() + 1, message.end()}});
    }
    const std::string warningMark = objectClass.name + ": warning: ";
    for (const std::string& line : linesWith(run.output, warningMark))
        seen.warnings.push_back(line.substr(line.find(warningMark) + warningMark.size()));
    // Anything else Pd printed (an error, a failed connection in the
    // player) counts against the run, but the lines in which Pd says what
    // Max does without a word.
    const std::string noteMark = objectClass.name + ": ";
    const auto isPdNote = [&](const std::string& text)
    {
        const std::size_t at = text.find(noteMark);
        return at != std::string::npos && text.find(" is no option (", at) != std::string::npos;
    };
    std::istringstream lines(run.output);
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line.find(warningMark) == std::string::npos && !isPdNote(line))
            seen.errors.push_back(line);
    return seen;
}

void expectSameObservations(const fs::path& script, const std::string& name,
                            const ObjectClass& objectClass)
{
    const PdSession session("parity-" + name);
    const Play play = readScript(script, objectClass);
    const Observed expected = runTarnoMax(session, play, objectClass);
    const Observed actual = runPd(session, play, objectClass);

    ASSERT_FALSE(expected.lists.empty());
    EXPECT_TRUE(expected.errors.empty());
    EXPECT_TRUE(actual.errors.empty()) << actual.errors.front();
    ASSERT_EQ(actual.lists.size(), expected.lists.size());
    for (std::size_t i = 0; i < expected.lists.size(); ++i)
        ASSERT_EQ(actual.lists[i], expected.lists[i]) << "list " << i << " of " << script;
    EXPECT_EQ(actual.warnings, expected.warnings);
}

// A seeded stream of frames whose partials drift, start and stop, with
// parameter changes (some out of range, with warnings on and off), clear
// reset and audio starts among them. Real values are multiples of 1/64 so that most
// are exact floats; the others exercise the rounding path.
std::string randomScript(std::uint32_t seed, const ObjectClass& objectClass)
{
    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi)
    { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    std::ostringstream s;
    s << "new tarno.voiceallocator 6 @trackprob 0.75 @mintracklen 2 @warnings 1\n";
    std::vector<double> partials;
    std::vector<std::string> changes = {"0 trackprob 0.3",
                                        "0 trackprob 1.5",
                                        "0 trackfreqrange 20.",
                                        "0 trackfreqrange 0.25",
                                        "0 trackmagrange 6.5",
                                        "0 mintracklen 3",
                                        "0 mintracklen 0",
                                        "0 numvoices 4",
                                        "0 numvoices 9",
                                        "0 prioritisedvoices 1",
                                        "0 prioritisedvoices 0",
                                        "0 birthlowthreshold -40.",
                                        "0 birthhighthreshold -200",
                                        "0 birthhighthreshold -50.",
                                        "0 clear",
                                        "0 reset",
                                        "0 warnings 0",
                                        "0 warnings 1",
                                        "0 maxnumvoices 12",
                                        "0 trackprob 0.1",
                                        "dsp"};
    changes.insert(changes.end(), objectClass.extraChanges.begin(), objectClass.extraChanges.end());
    for (int frame = 0; frame < 500; ++frame)
    {
        // Every change comes round at least once, in an order the seed picks.
        if (frame % 13 == 5)
            s << changes[(static_cast<std::size_t>(frame / 13) * 5 + seed) % std::size(changes)]
              << "\n";
        for (double& f : partials)
            f *= 1.0 + uniform(-0.01, 0.01);
        if (!partials.empty() && pick(0, 6) == 0)
            partials.erase(partials.begin() + pick(0, static_cast<int>(partials.size()) - 1));
        if (partials.size() < 10 && pick(0, 3) == 0)
            partials.push_back(uniform(60.0, 4000.0));
        std::ostringstream freqs, mags;
        for (double f : partials)
        {
            freqs << ' ' << real(std::round(f * 64.0) / 64.0);
            mags << ' ' << real(std::round(uniform(0.0001, 0.8) * 1024.0) / 1024.0);
        }
        if (pick(0, 5) == 0)
        {
            freqs << " 0.";
            mags << " 0.5"; // an entry with no frequency is no peak
        }
        s << "1" << (partials.empty() ? " 0." : mags.str()) << "\n";
        s << "0" << (partials.empty() ? " 0." : freqs.str()) << "\n";
    }
    return s.str();
}

TEST(PdParity, BundledExamplesMatchTheCommandLineHost)
{
    for (const ObjectClass* objectClass : {&kAllocator, &kKeeper})
        for (const char* example : {"worked-run", "glides"})
        {
            SCOPED_TRACE(objectClass->name + " " + example);
            expectSameObservations(fs::path(TARNO_EXAMPLES_DIR) / (std::string(example) + ".txt"),
                                   objectClass->name + "-" + example, *objectClass);
        }
}

TEST(PdParity, SeededRandomStreamWithParameterChangesMatches)
{
    for (const ObjectClass* objectClass : {&kAllocator, &kKeeper})
        for (std::uint32_t seed : {1u, 20261224u})
        {
            SCOPED_TRACE(objectClass->name + " seed " + std::to_string(seed));
            const std::string name = objectClass->name + "-random-" + std::to_string(seed);
            const PdSession scriptDir(name + "-script");
            scriptDir.write("random.txt", randomScript(seed, *objectClass));
            expectSameObservations(scriptDir.dir() / "random.txt", name, *objectClass);
        }
}

} // namespace
