/*
 * Cuts the comment off a line, then leaves the parsing to the host's atom parser.
 */
#include "tools/tarnomax/ScriptLine.hpp"

namespace tarno::tools
{

std::string stripComment(const std::string& line)
{
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (c == '\\')
        {
            // Skips the escaped character: \" does not toggle quoting and \# does not start a
            // comment.
            ++i;
        }
        else if (c == '"')
        {
            inQuotes = !inQuotes;
        }
        else if (c == '#' && !inQuotes)
        {
            return line.substr(0, i);
        }
    }
    return line;
}

hostsim::Atoms parseScriptLine(const std::string& line)
{
    return hostsim::parseAtoms(stripComment(line));
}

} // namespace tarno::tools
