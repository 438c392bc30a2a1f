// Script lines: the host's syntax (the shared table) plus comments.

#include "tools/tarnomax/ScriptLine.hpp"

#include "AtomLiterals.hpp"
#include "AtomTextCases.hpp"
#include "hostsim/HostError.hpp"

#include <gtest/gtest.h>

namespace
{

using tarno::hostsim::Atom;
using tarno::hostsim::Atoms;
using tarno::tools::parseScriptLine;

using namespace tarno::support::atoms;

// Without a comment, a script line is box text.
TEST(ScriptLine, ReadsTextAsTheHostDoes)
{
    // The shared table feeds each of its texts through this lambda, so a change to the script
    // reader that departs from box text fails here without a case of its own.
    tarno::support::expectReadsEveryCase([](const std::string& text)
                                         { return parseScriptLine(text); });
}

TEST(ScriptLine, CommentsEndTheLineOutsideQuotesAndEscapes)
{
    struct Case
    {
        const char* line;
        Atoms atoms;
    };
    // A # needs no space before it: "clear#no" ends at clear. Inside double quotes it is an
    // ordinary character, and after a backslash it becomes a symbol while reading goes on to x. A
    // line that holds just a comment gives an empty list, not an error.
    const Case cases[] = {
        {"# only a comment", {}},
        {"0 trackprob 0.7 # comment", {L(0), S("trackprob"), F(0.7)}},
        {"0 clear#no space needed", {L(0), S("clear")}},
        {"0 say \"a # b\" 1e3", {L(0), S("say"), S("a # b"), F(1000.0)}},
        {"0 say \\# x", {L(0), S("say"), S("#"), S("x")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseScriptLine(c.line), c.atoms);
    }
}

TEST(ScriptLine, AnOpenQuoteIsAnError)
{
    // The open quote swallows the #, so the comment cannot end the line first and hide the
    // unclosed quote.
    EXPECT_THROW(parseScriptLine("0 say \"open # not a comment"), tarno::hostsim::HostError);
}

} // namespace
