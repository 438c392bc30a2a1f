#pragma once

// Console lines of a Pd object. Every line names the object's class first,
// as Pd's own objects do, and is attributed to the object so that the
// console can find it in the patch. Errors use pd_error; warnings and plain
// lines are normal posts with a "warning: " mark. Text from a Result or from
// a patch is always passed as data ("%s"), never as the format, so a percent
// sign in it is shown as it stands.

#include "clients/common/Result.hpp"

#include <m_pd.h>
#include <string>
#include <string_view>

namespace tarno::pd
{

inline void postError(const void* object, const char* className, const char* text)
{
    pd_error(object, "%s: %s", className, text);
}

inline void postWarning(const void* object, const char* className, const char* text)
{
    logpost(object, PD_NORMAL, "%s: warning: %s", className, text);
}

inline void postLine(const void* object, const char* className, const char* text)
{
    logpost(object, PD_NORMAL, "%s: %s", className, text);
}

// Shows a Result, one line per report it holds: errors always, warnings
// when force is set or the object's warnings switch is on, a cancelled job
// as "Job cancelled", nothing for ok.
inline void printResult(const void* object, const char* className, const client::Result& result,
                        bool force, long warnings)
{
    const auto each = [&](auto post)
    { result.forEachLine([&](std::string_view line) { post(std::string(line).c_str()); }); };
    switch (result.status())
    {
    case client::Result::kError:
        each([&](const char* line) { postError(object, className, line); });
        break;
    case client::Result::kWarning:
        if (force || warnings != 0)
            each([&](const char* line) { postWarning(object, className, line); });
        break;
    case client::Result::kCancelled:
        postLine(object, className, "Job cancelled");
        break;
    default:
        break;
    }
}

} // namespace tarno::pd
