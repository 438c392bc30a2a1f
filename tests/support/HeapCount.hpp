#pragma once

// Counts every heap request this process makes (malloc, calloc, realloc,
// the aligned forms and operator new), and which loaded object asked for
// each one.
//
// The scratch allocator ends in malloc and standard containers in operator
// new, so both are defined in the program that links this file and forward to
// glibc's own entry points; a module loaded later binds to them as well.
// The direct caller's address decides the owner: a request made from the
// code of a watched object (the module, the host library) counts for it.
// Requests that the standard library makes on a caller's behalf from its
// own out-of-line code (std::string growth, for one) count as "other".
//
// Only possible with glibc and without a sanitizer, which brings its own
// malloc; elsewhere available() is false and every count stays 0.

#include <cstdint>

namespace tarno::testsupport
{

struct HeapCount
{
    static constexpr int kMaxWatched = 4;

    static bool available() noexcept;

    // Every request since the program started.
    static std::int64_t requests() noexcept;

    // Watches the loaded object whose file name contains nameFragment; an
    // object already watched at the same place keeps its index.
    // returns: its index for requestsFrom, or -1 when none is loaded or no
    // slot is left.
    static int watch(const char* nameFragment) noexcept;

    // The requests made from the code of watched object `index` since it
    // was first watched.
    static std::int64_t requestsFrom(int index) noexcept;
};

} // namespace tarno::testsupport
