#pragma once

// Keeping exceptions from crossing back into a host. Every entry point a
// host calls runs its work through runContained; the binding supplies how a
// failure reaches its host's console, and both hosts describe a failure in
// the same words.

#include <exception>
#include <new>

namespace tarno::client::impl
{

// Runs body. When it throws, report is called once with what failed, as
// text: "out of memory", the exception's own message, or "unknown failure".
// requires: report does not throw.
// returns: false when body threw.
template <typename Body, typename Report> bool runContained(Body&& body, Report&& report) noexcept
{
    try
    {
        body();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        report("out of memory");
    }
    catch (const std::exception& e)
    {
        report(e.what());
    }
    catch (...)
    {
        report("unknown failure");
    }
    return false;
}

} // namespace tarno::client::impl
