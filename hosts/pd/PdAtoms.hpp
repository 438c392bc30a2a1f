#pragma once

// Reading Pd atoms the way the binding needs them. Pd has one number type
// (t_float); counts are taken from it by truncation toward zero, as a host
// that converts a float atom to an integer does, but without the undefined
// behaviour of casting a value outside the integer range: such values are
// held at the range's ends and a NaN reads as 0.

#include <cmath>
#include <cstdint>
#include <limits>
#include <m_pd.h>
#include <optional>
#include <string>

namespace tarno::pd
{

inline bool isNumber(const t_atom& atom) noexcept
{
    return atom.a_type == A_FLOAT;
}

inline double numberOf(const t_atom& atom) noexcept
{
    return isNumber(atom) ? static_cast<double>(atom.a_w.w_float) : 0.0;
}

inline std::int64_t truncateToLong(double value) noexcept
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exact in a double; anything at or past it is held at the end.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit)
        return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// A symbol atom that starts with '@' names a parameter in the creation
// arguments ("@trackprob 0.7").
inline bool isAttributeName(const t_atom& atom) noexcept
{
    return atom.a_type == A_SYMBOL && atom.a_w.w_symbol != nullptr &&
           atom.a_w.w_symbol->s_name[0] == '@';
}

// The number of creation atoms before the first "@name".
inline int positionalCount(int argc, const t_atom* argv) noexcept
{
    int n = 0;
    while (n < argc && !isAttributeName(argv[n]))
        ++n;
    return n;
}

// An atom as the patch wrote it, for messages about it.
inline std::string atomText(const t_atom& atom)
{
    char buffer[MAXPDSTRING];
    atom_string(&atom, buffer, MAXPDSTRING);
    return buffer;
}

} // namespace tarno::pd
