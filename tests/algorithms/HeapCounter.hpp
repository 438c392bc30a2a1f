#pragma once

// Counts heap requests (malloc, calloc, realloc) made by this process while
// a HeapCounter is alive. The scratch allocator ends in malloc, so this is
// the count of scratch-container requests plus anything else the code under
// test asks of the heap.
//
// It works by defining malloc and friends in the test program, forwarding to
// glibc's own entry points; that is only possible with glibc and without a
// sanitizer, which brings its own malloc. Elsewhere available() is false and
// the tests that need it skip.

#include <cstdint>

namespace tarno::algorithm::testing {

class HeapCounter
{
public:
    HeapCounter() noexcept;
    ~HeapCounter();
    HeapCounter(const HeapCounter&) = delete;
    HeapCounter& operator=(const HeapCounter&) = delete;

    std::int64_t requests() const noexcept;

    static bool available() noexcept;

private:
    std::int64_t mStart;
};

} // namespace tarno::algorithm::testing
