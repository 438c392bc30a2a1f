#pragma once

// How the quality programs print a figure in their Markdown tables.

#include <cstdio>
#include <string>

namespace tarno::bench
{

// returns: value with the given number of decimals, in the C locale's form.
inline std::string fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace tarno::bench
