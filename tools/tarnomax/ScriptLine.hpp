#pragma once

// One line of a tarno-max script, as atoms. Scripts use the host's message
// syntax (see hostsim/Atom.hpp) plus comments: an unquoted, unescaped `#`
// ends the line's content.

#include "hostsim/Atom.hpp"

#include <string>

namespace tarno::tools
{

// The line with its comment removed (quotes and escapes kept as written).
std::string stripComment(const std::string& line);

// throws: hostsim::HostError for an unterminated double quote.
hostsim::Atoms parseScriptLine(const std::string& line);

} // namespace tarno::tools
