#pragma once

// A host atom as a plain C++ value: a 64-bit long, a double or a symbol's
// text. The facade speaks only in these, so its users never handle host
// storage; the parser and printer follow the host's message syntax so that a
// script line, a box text and a printed outlet list mean the same thing.

#include "hostsim/Export.hpp"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarno::hostsim
{

using Atom = std::variant<std::int64_t, double, std::string>;
using Atoms = std::vector<Atom>;

inline bool isNumber(const Atom& atom) noexcept
{
    return !std::holds_alternative<std::string>(atom);
}

// Splits text into atoms at white space. A token that is a number with a
// decimal point or an exponent ("0.5", "2.", "1e3") is a double; another
// number ("-3") is a long, or a double when it does not fit 64 bits; anything
// else is a symbol. Double quotes group text, spaces included, into one
// symbol ("\"a b\"" is the symbol a b, "\"4\"" the symbol 4); a backslash
// takes the next character literally.
// throws: HostError for an unterminated double quote.
TARNO_HOSTSIM_FACADE Atoms parseAtoms(const std::string& text);

// Doubles print with 6 significant digits and always carry a decimal point
// ("1.", "0.7", "1.e-07"), so that they read back as doubles; longs print as
// integers; symbols print as they are, double-quoted when they hold white
// space, a double quote or nothing at all, or would read back as a number.
TARNO_HOSTSIM_FACADE std::string formatAtom(const Atom& atom);
// The atoms printed one after the other, separated by single spaces.
TARNO_HOSTSIM_FACADE std::string formatAtoms(const Atoms& atoms);

} // namespace tarno::hostsim
