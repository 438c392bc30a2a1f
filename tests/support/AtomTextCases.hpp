#pragma once

// Texts and the atoms the host's message syntax makes of them. A box text,
// a tarno-max script line and a printed outlet list read alike, so every
// parser of that syntax is held to this one table: the host's own and the
// script reader, which adds comments on top.

#include "AtomLiterals.hpp"
#include "hostsim/Atom.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarno::support
{

struct AtomTextCase
{
    std::string text;
    hostsim::Atoms atoms;
};

inline std::vector<AtomTextCase> atomTextCases()
{
    using namespace atoms;
    return {
        {"", {}},
        {"   \t ", {}},
        {"4", {L(4)}},
        {"-3 +7", {L(-3), L(7)}},
        {"0.5 2. .25 -1.5", {F(0.5), F(2.0), F(0.25), F(-1.5)}},
        {"1e3 2E-2 5e+1", {F(1000.0), F(0.02), F(50.0)}},
        {"1e 1.2.3 - . e5 0x10 4a",
         {S("1e"), S("1.2.3"), S("-"), S("."), S("e5"), S("0x10"), S("4a")}},
        {"new tarno.voiceallocator 4 @trackprob 0.7",
         {S("new"), S("tarno.voiceallocator"), L(4), S("@trackprob"), F(0.7)}},
        {"1 0.5 0.25", {L(1), F(0.5), F(0.25)}},
        {"\"hello world\" x", {S("hello world"), S("x")}},
        {"frames \"my frames.txt\"", {S("frames"), S("my frames.txt")}},
        {"\"4\" \"\"", {S("4"), S("")}},
        {"a\"b c\"d", {S("ab cd")}},
        {"say \\\"hi\\\" 50%", {S("say"), S("\"hi\""), S("50%")}},
        {"99999999999999999999", {F(1e20)}},
        // Beyond a double's range: the nearest double, as strtod reads it.
        {"1e-400 -1e-330 4e-320 1e400 -1e999999999999",
         {F(0.0), F(-0.0), F(4e-320), F(HUGE_VAL), F(-HUGE_VAL)}},
        {"1" + std::string(400, '0') + " 0." + std::string(400, '0') + "1", {F(HUGE_VAL), F(0.0)}},
        {"  1\n\t2  ", {L(1), L(2)}},
        {"  use 2  ", {S("use"), L(2)}},
    };
}

// Holds a reader of that syntax to every case of the table.
template <typename Read> void expectReadsEveryCase(Read read)
{
    for (const AtomTextCase& c : atomTextCases())
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read(c.text), c.atoms);
    }
}

} // namespace tarno::support
