#pragma once

// Small pieces every host-facing handler uses: registering a typed C++
// handler under the host's untyped method pointer, and keeping exceptions
// from crossing back into the host.

#include "hosts/common/RunContained.hpp"
#include "maxapi/maxapi.h"

#include <utility>

namespace tarno::client::impl
{

// The host stores every handler as `method` and calls it with the argument
// list its registration promised. Going through void(*)() is the one cast
// between function pointer types that compilers accept without a warning.
template <typename Function> method asMethod(Function function) noexcept
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)()>(function));
}

// Holds the object's critical region for as long as it lives. The host
// calls an object from its main thread and its scheduler thread at once and
// gives it no lock of its own; every entry point takes this one, so the
// handlers of one object never run at the same time. Regions are recursive:
// a message that comes back round the object's own outlets on the same
// thread gets in again (and meets the feedback guard).
class CriticalScope
{
  public:
    explicit CriticalScope(t_critical region) noexcept : mRegion(region)
    {
        critical_enter(mRegion);
    }
    ~CriticalScope() { critical_exit(mRegion); }
    CriticalScope(const CriticalScope&) = delete;
    CriticalScope& operator=(const CriticalScope&) = delete;

  private:
    t_critical mRegion;
};

// Runs body; an exception (out of memory, a length limit) becomes an error
// line attributed to the object, naming what was being done. Returns false
// when body threw. The report itself allocates nothing.
template <typename Body>
bool containExceptions(t_object* object, const char* doing, Body&& body) noexcept
{
    return runContained(std::forward<Body>(body), [&](const char* failure)
                        { object_error(object, "%s: %s", doing, failure); });
}

} // namespace tarno::client::impl
