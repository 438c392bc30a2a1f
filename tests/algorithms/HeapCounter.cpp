/*
 * Interposes malloc, calloc and realloc so that each call bumps a process-wide total before glibc
 * serves it. The total moves only while some HeapCounter is alive; an instance notes it at
 * construction and reports the difference, so overlapping instances can share it.
 */
#include "HeapCounter.hpp"

#include <atomic>
#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define TARNO_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARNO_TEST_SANITIZED 1
#endif

#if defined(__GLIBC__) && !defined(TARNO_TEST_SANITIZED)
// __GLIBC__ comes from the C library's headers, so this test must follow the includes.
#define TARNO_TEST_COUNT_HEAP 1
#endif

namespace {

// Constant-initialized, hence usable by a malloc that runs before dynamic initialization. Never
// reset.
std::atomic<std::int64_t> gRequests{0};
// A count, not a flag: with two instances alive, destroying one leaves 1 and counting goes on.
std::atomic<int> gCounting{0};

} // namespace

#if defined(TARNO_TEST_COUNT_HEAP)
namespace {

void countRequest() noexcept
{
    if (gCounting.load(std::memory_order_relaxed) > 0) {
        gRequests.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);

void* malloc(std::size_t size)
{
    // Counted before forwarding, so a request that fails counts too.
    countRequest();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size)
{
    countRequest();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size)
{
    countRequest();
    return __libc_realloc(pointer, size);
}
}
#endif

namespace tarno::algorithm::testing {

HeapCounter::HeapCounter() noexcept : mStart(gRequests.load())
{
    gCounting.fetch_add(1);
}

HeapCounter::~HeapCounter()
{
    gCounting.fetch_sub(1);
}

std::int64_t HeapCounter::requests() const noexcept
{
    return gRequests.load() - mStart;
}

bool HeapCounter::available() noexcept
{
#if defined(TARNO_TEST_COUNT_HEAP)
    return true;
#else
    return false;
#endif
}

} // namespace tarno::algorithm::testing
