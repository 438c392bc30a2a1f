#pragma once

// The one written description of tarno-max's scripts and output: `--help`
// prints it after the options and the `help` command prints it alone. Change
// the language here and nowhere else.

namespace tarno::tools
{

const char* scriptGrammar() noexcept;

} // namespace tarno::tools
