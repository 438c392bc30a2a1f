#pragma once

// Turning the client's names into host names, and a Result into console
// lines. Console text is always passed to the host as data ("%s"), never as
// the format, so a percent sign in a message is shown as it stands.

#include "clients/common/Result.hpp"
#include "maxapi/maxapi.h"

#include <string>

namespace tarno::client
{

// Every capital A to Z becomes its small letter; nothing else changes. The
// host's attribute and message names are the lower-cased client names.
inline std::string lowerCase(const char* name)
{
    std::string lowered(name ? name : "");
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// Shows a Result on the console, attributed to the object: errors always,
// warnings only when force is set or the object's warnings switch is on,
// anything else never.
inline void printResult(t_object* object, const Result& result, bool force, long warnings)
{
    if (object == nullptr)
        return;
    switch (result.status())
    {
    case Result::kError:
        object_error(object, "%s", result.message().c_str());
        break;
    case Result::kWarning:
        if (force || warnings != 0)
            object_warn(object, "%s", result.message().c_str());
        break;
    default:
        break;
    }
}

} // namespace tarno::client
