#pragma once

// What the host saw happen, in the order it happened: a message leaving an
// outlet, a console line, an attribute touch. Objects are named by their
// number (1, 2, ... in creation order; 0 for a line with no object).

#include "hostsim/Atom.hpp"

#include <string>
#include <variant>

namespace tarno::hostsim
{

struct OutletEvent
{
    int object = 0;
    int outlet = 0;       // counted from the left, 0 is the leftmost
    std::string selector; // "list" for outlet_list
    Atoms atoms;
};

enum class ConsoleLevel
{
    post,
    warning,
    error
};

struct ConsoleEvent
{
    int object = 0;
    ConsoleLevel level = ConsoleLevel::post;
    std::string text;
};

struct TouchEvent
{
    int object = 0;
    std::string attribute;
};

using HostEvent = std::variant<OutletEvent, ConsoleEvent, TouchEvent>;

TARNO_HOSTSIM_FACADE const char* levelName(ConsoleLevel level) noexcept;

} // namespace tarno::hostsim
