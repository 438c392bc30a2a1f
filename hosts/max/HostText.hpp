#pragma once

// Turning the client's names into host names (lowerCase, shared with the
// other binding in hosts/common/HostNames.hpp), and a Result into console
// lines. Console text is always passed to the host as data ("%s"), never as
// the format, so a percent sign in a message is shown as it stands.

#include "clients/common/Result.hpp"
#include "hosts/common/HostNames.hpp"
#include "maxapi/maxapi.h"

#include <string>
#include <string_view>

namespace tarno::client
{

// Shows a Result on the console, attributed to the object, one line per
// report it holds: errors always, warnings only when force is set or the
// object's warnings switch is on, a cancelled job as "Job cancelled",
// nothing for ok. Every Result the binding shows goes through here:
// attribute setting, creation and client messages.
// returns: whether what follows the Result (a message's own output) should
// go on: true for ok and warnings, false for errors and cancelled jobs.
inline bool printResult(t_object* object, const Result& result, bool force, long warnings)
{
    const Result::Status status = result.status();
    if (object != nullptr)
    {
        const auto each = [&result](auto post)
        { result.forEachLine([&](std::string_view line) { post(std::string(line).c_str()); }); };
        switch (status)
        {
        case Result::kError:
            each([object](const char* line) { object_error(object, "%s", line); });
            break;
        case Result::kWarning:
            if (force || warnings != 0)
                each([object](const char* line) { object_warn(object, "%s", line); });
            break;
        case Result::kCancelled:
            object_post(object, "%s", "Job cancelled");
            break;
        default:
            break;
        }
    }
    return status == Result::kOk || status == Result::kWarning;
}

} // namespace tarno::client
