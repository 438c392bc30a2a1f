#pragma once

// One line of a tarno-max script, as atoms. Scripts use the host's message
// syntax (see maxhost/Atom.hpp) plus comments: an unquoted, unescaped `#`
// ends the line's content.

#include "maxhost/Atom.hpp"

#include <string>

namespace tarno::tools {

// The line with its comment removed (quotes and escapes kept as written).
std::string stripComment(const std::string& line);

// throws: maxhost::HostError for an unterminated double quote.
maxhost::Atoms parseScriptLine(const std::string& line);

} // namespace tarno::tools
