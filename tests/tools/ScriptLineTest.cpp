// Script lines: comments and the atoms a line makes.

#include "tools/tarnomax/ScriptLine.hpp"

#include "hostsim/HostError.hpp"

#include <gtest/gtest.h>

namespace
{

using tarno::hostsim::Atom;
using tarno::hostsim::Atoms;
using tarno::tools::parseScriptLine;

// L, F and S build integer, float and symbol atoms, so each expected list states the type of an
// atom as well as its value.
Atom L(std::int64_t v)
{
    return Atom(v);
}
Atom F(double v)
{
    return Atom(v);
}
Atom S(const char* v)
{
    return Atom(std::string(v));
}

TEST(ScriptLine, MakesTheAtomsOfEachLine)
{
    struct Case
    {
        const char* line;
        Atoms atoms;
    };
    // A # starts a comment even without a space before it, but not inside quotes or after a
    // backslash. Numbers with a point or an exponent become floats, so 1e3 is 1000.0 while 4 stays
    // an integer.
    const Case cases[] = {
        {"", {}},
        {"# only a comment", {}},
        {"new tarno.voiceallocator 4 @trackprob 0.7",
         {S("new"), S("tarno.voiceallocator"), L(4), S("@trackprob"), F(0.7)}},
        {"1 0.5 0.25", {L(1), F(0.5), F(0.25)}},
        {"0 trackprob 0.7 # comment", {L(0), S("trackprob"), F(0.7)}},
        {"0 clear#no space needed", {L(0), S("clear")}},
        {"0 say \"a # b\" 1e3", {L(0), S("say"), S("a # b"), F(1000.0)}},
        {"0 say \\# x", {L(0), S("say"), S("#"), S("x")}},
        {"frames \"my frames.txt\"", {S("frames"), S("my frames.txt")}},
        {"  use 2  ", {S("use"), L(2)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseScriptLine(c.line), c.atoms);
    }
}

TEST(ScriptLine, AnOpenQuoteIsAnError)
{
    // The # lies inside the unclosed quote, so it cannot end the line as a comment and hide the
    // error.
    EXPECT_THROW(parseScriptLine("0 say \"open # not a comment"), tarno::hostsim::HostError);
}

} // namespace
