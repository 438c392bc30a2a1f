#pragma once

// Short makers of host atoms for tables of cases: L(4), F(0.5), S("clear").

#include "hostsim/Atom.hpp"

#include <cstdint>
#include <string>

namespace tarno::support::atoms
{

inline hostsim::Atom L(std::int64_t v)
{
    return hostsim::Atom(v);
}
inline hostsim::Atom F(double v)
{
    return hostsim::Atom(v);
}
inline hostsim::Atom S(const char* v)
{
    return hostsim::Atom(std::string(v));
}

} // namespace tarno::support::atoms
