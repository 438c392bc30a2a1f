#pragma once

// The names a host knows a client's parameters and messages by. Both
// bindings use the client's names lower-cased, so that a patch says
// "trackprob" in either host.

#include <string>

namespace tarno::client
{

// Every capital A to Z becomes its small letter; nothing else changes.
inline std::string lowerCase(const char* name)
{
    std::string lowered(name ? name : "");
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

} // namespace tarno::client
