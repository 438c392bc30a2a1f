// The message syntax shared by box texts, scripts and printed outlet lists.

#include "hostsim/Atom.hpp"
#include "hostsim/HostError.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using tarno::hostsim::Atom;
using tarno::hostsim::Atoms;
using tarno::hostsim::formatAtom;
using tarno::hostsim::formatAtoms;
using tarno::hostsim::parseAtoms;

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

TEST(ParseAtoms, ClassifiesTokensAsMessagesDo)
{
    struct Case
    {
        std::string text;
        Atoms atoms;
    };
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"4", {L(4)}},
        {"-3 +7", {L(-3), L(7)}},
        {"0.5 2. .25 -1.5", {F(0.5), F(2.0), F(0.25), F(-1.5)}},
        {"1e3 2E-2 5e+1", {F(1000.0), F(0.02), F(50.0)}},
        {"1e 1.2.3 - . e5 0x10 4a",
         {S("1e"), S("1.2.3"), S("-"), S("."), S("e5"), S("0x10"), S("4a")}},
        {"tarno.voiceallocator 4 @trackprob 0.7",
         {S("tarno.voiceallocator"), L(4), S("@trackprob"), F(0.7)}},
        {"\"hello world\" x", {S("hello world"), S("x")}},
        {"\"4\" \"\"", {S("4"), S("")}},
        {"a\"b c\"d", {S("ab cd")}},
        {"say \\\"hi\\\" 50%", {S("say"), S("\"hi\""), S("50%")}},
        {"99999999999999999999", {F(1e20)}},
        // Beyond a double's range: the nearest double, as strtod reads it.
        {"1e-400 -1e-330 4e-320 1e400 -1e999999999999",
         {F(0.0), F(-0.0), F(4e-320), F(HUGE_VAL), F(-HUGE_VAL)}},
        {"1" + std::string(400, '0') + " 0." + std::string(400, '0') + "1", {F(HUGE_VAL), F(0.0)}},
        {"  1\n\t2  ", {L(1), L(2)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseAtoms(c.text), c.atoms);
    }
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
    const Atoms atoms = {L(3), F(2.0), F(-0.5), S("two words"), S("7"), S("@gain"), S("q\"uote")};
    EXPECT_EQ(formatAtoms(atoms), "3 2. -0.5 \"two words\" \"7\" @gain \"q\\\"uote\"");
    EXPECT_EQ(parseAtoms(formatAtoms(atoms)), atoms);
}

} // namespace
