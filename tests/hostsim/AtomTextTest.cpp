// The message syntax shared by box texts, scripts and printed outlet lists:
// the host's parser against the shared table, and the printer.

#include "AtomLiterals.hpp"
#include "AtomTextCases.hpp"
#include "hostsim/Atom.hpp"
#include "hostsim/HostError.hpp"

#include <gtest/gtest.h>

namespace
{

using tarno::hostsim::Atom;
using tarno::hostsim::Atoms;
using tarno::hostsim::formatAtom;
using tarno::hostsim::formatAtoms;
using tarno::hostsim::parseAtoms;

using namespace tarno::support::atoms;

// The parser goes in as a callback, so the walk over the shared table does not depend on which
// parser it checks.
TEST(ParseAtoms, ClassifiesTokensAsMessagesDo)
{
    tarno::support::expectReadsEveryCase([](const std::string& text) { return parseAtoms(text); });
}

TEST(ParseAtoms, RefusesAnUnterminatedQuote)
{
    EXPECT_THROW(parseAtoms("say \"open"), tarno::hostsim::HostError);
}

TEST(FormatAtom, FloatsKeepAPointAndSymbolsReadBack)
{
    struct Case
    {
        Atom atom;
        const char* text;
    };
    // The lowest integer is written as a subtraction because its digits alone overflow long long
    // before the minus applies. Floats keep six significant digits and a point, so 1.0 prints as
    // "1." and does not read back as an integer. The symbol 4 is quoted for the same reason.
    const Case cases[] = {
        {L(12), "12"},
        {L(-9223372036854775807LL - 1), "-9223372036854775808"},
        {F(1.0), "1."},
        {F(0.7), "0.7"},
        {F(-0.0), "-0."},
        {F(1234567.0), "1.23457e+06"},
        {F(1e-7), "1.e-07"},
        {F(0.333333333), "0.333333"},
        {S("clear"), "clear"},
        {S("a b"), "\"a b\""},
        {S("4"), "\"4\""},
        {S(""), "\"\""},
        {S("say \"x\""), "\"say \\\"x\\\"\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatAtom(c.atom), c.text);
    }
}

TEST(FormatAtom, PrintedAtomsParseBackToThemselves)
{
    // The floats here fit in six digits. A value such as 0.333333333 would print as 0.333333 and
    // not compare equal after parsing.
    const Atoms atoms = {L(3), F(2.0), F(-0.5), S("two words"), S("7"), S("@gain"), S("q\"uote")};
    EXPECT_EQ(formatAtoms(atoms), "3 2. -0.5 \"two words\" \"7\" @gain \"q\\\"uote\"");
    EXPECT_EQ(parseAtoms(formatAtoms(atoms)), atoms);
}

} // namespace
