#pragma once

// Small pieces every host-facing handler uses: registering a typed C++
// handler under the host's untyped method pointer, the object's critical
// region, and keeping exceptions from crossing back into the host.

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

// Holds the object's critical region until it is left or the scope ends.
// The host calls an object from its main thread and its scheduler thread at
// once and gives it no lock of its own; every entry point takes this one
// for the work on the object's state, so that no two run it at the same
// time, and leaves it before it calls anything that can run other code (an
// outlet, an attribute touch, a console line): another object reached that
// way may be waiting for its own region on this thread while a second
// thread holds that one and waits for this. Regions are recursive.
class CriticalScope
{
  public:
    explicit CriticalScope(t_critical region) noexcept : mRegion(region)
    {
        critical_enter(mRegion);
    }
    ~CriticalScope() { leave(); }
    CriticalScope(const CriticalScope&) = delete;
    CriticalScope& operator=(const CriticalScope&) = delete;

    void leave() noexcept
    {
        if (mHeld)
            critical_exit(mRegion);
        mHeld = false;
    }

  private:
    t_critical mRegion;
    bool mHeld = true;
};

// An error line attributed to the object: what was being done, and what
// failed.
inline void reportFailure(t_object* object, const char* doing, const char* failure) noexcept
{
    object_error(object, "%s: %s", doing, failure);
}

// Runs body; an exception (out of memory, a length limit) becomes an error
// line attributed to the object, naming what was being done. Returns false
// when body threw. The report itself allocates nothing. Not for work under
// the region: there, record a Failure and report it once the region is left.
template <typename Body>
bool containExceptions(t_object* object, const char* doing, Body&& body) noexcept
{
    return runContained(std::forward<Body>(body),
                        [&](const char* failure) { reportFailure(object, doing, failure); });
}

} // namespace tarno::client::impl
