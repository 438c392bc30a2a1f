/*
 * Replaces the process's allocation functions with versions that count a request and then forward
 * to glibc. Each replacement passes its own return address to countRequest, which adds one to the
 * global total and to the first watched code range that holds the address. watch fills those
 * ranges by walking the loaded objects, and makes a new slot visible by raising gWatched last.
 * Counting may run on several threads at once, so the shared state is atomic; watch takes no lock,
 * so calls to it must not overlap.
 */
#include "HeapCount.hpp"

#include "Sanitizers.hpp"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#if defined(__GLIBC__) && !defined(TARNO_ALLOCATOR_SANITIZER)
#define TARNO_HEAP_COUNT 1
#include <link.h>
#endif

namespace
{

struct CodeRange
{
    // Half-open: begin is the first code address and end is one past the last.
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<std::int64_t> requests{0};
};

// These are constant-initialised, so requests made by other files' static constructors already
// find valid counters.
std::atomic<std::int64_t> gRequests{0};
std::atomic<int> gWatched{0};
CodeRange gRanges[tarno::testsupport::HeapCount::kMaxWatched];

#if defined(TARNO_HEAP_COUNT)
void countRequest(const void* caller) noexcept
{
    gRequests.fetch_add(1, std::memory_order_relaxed);
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    // The acquire pairs with the release store in watch: a thread that sees the new count also
    // sees that slot's begin and end, which is why the loop can read them relaxed.
    const int watched = gWatched.load(std::memory_order_acquire);
    for (int i = 0; i < watched; ++i)
    {
        CodeRange& range = gRanges[i];
        if (address >= range.begin.load(std::memory_order_relaxed) &&
            address < range.end.load(std::memory_order_relaxed))
        {
            range.requests.fetch_add(1, std::memory_order_relaxed);
            return;
        }
    }
}

struct Search
{
    const char* fragment;
    std::uintptr_t begin;
    std::uintptr_t end;
};

// Callback for dl_iterate_phdr. Returning 0 moves on to the next object and 1 ends the walk, so
// the first object whose name contains the fragment and that has executable code wins.
int findObject(dl_phdr_info* info, std::size_t, void* data)
{
    auto& search = *static_cast<Search*>(data);
    if (info->dlpi_name == nullptr || std::strstr(info->dlpi_name, search.fragment) == nullptr)
    {
        return 0;
    }
    // Starting from an inverted range lets the first executable segment set both ends. Segments at
    // 0x1000 (size 0x500) and 0x3000 (size 0x200) give 0x1000 to 0x3200, the gap included; end
    // still 0 means none was found.
    std::uintptr_t begin = UINTPTR_MAX;
    std::uintptr_t end = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const auto& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & static_cast<ElfW(Word)>(PF_X)) == 0)
        {
            continue;
        }
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        begin = start < begin ? start : begin;
        end = start + header.p_memsz > end ? start + header.p_memsz : end;
    }
    if (end == 0)
    {
        return 0;
    }
    search.begin = begin;
    search.end = end;
    return 1;
}
#endif

} // namespace

#if defined(TARNO_HEAP_COUNT)
extern "C"
{
    void* __libc_malloc(std::size_t size);
    void* __libc_calloc(std::size_t count, std::size_t size);
    void* __libc_realloc(void* pointer, std::size_t size);
    void* __libc_memalign(std::size_t alignment, std::size_t size);

    void* malloc(std::size_t size)
    {
        // The return address has to be taken in the replacement itself, since inside countRequest
        // it would point back into this file. Forwarding to malloc by name would recurse.
        countRequest(__builtin_return_address(0));
        return __libc_malloc(size);
    }

    void* calloc(std::size_t count, std::size_t size)
    {
        countRequest(__builtin_return_address(0));
        return __libc_calloc(count, size);
    }

    void* realloc(void* pointer, std::size_t size)
    {
        countRequest(__builtin_return_address(0));
        return __libc_realloc(pointer, size);
    }

    void* memalign(std::size_t alignment, std::size_t size)
    {
        countRequest(__builtin_return_address(0));
        return __libc_memalign(alignment, size);
    }

    void* aligned_alloc(std::size_t alignment, std::size_t size)
    {
        countRequest(__builtin_return_address(0));
        return __libc_memalign(alignment, size);
    }

    int posix_memalign(void** pointer, std::size_t alignment, std::size_t size)
    {
        countRequest(__builtin_return_address(0));
        // The alignment must be a power of two no smaller than a pointer: 24 & 23 is 16, so 24 is
        // refused. Either failure leaves *pointer untouched, and the request has been counted by
        // then.
        if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        {
            return 22; // EINVAL
        }
        void* p = __libc_memalign(alignment, size);
        if (p == nullptr)
        {
            return 12; // ENOMEM
        }
        *pointer = p;
        return 0;
    }
}

// operator new is replaced too, so that the caller seen is the code asking
// for the object, not the standard library's operator new. Memory from here
// is malloc's, which the standard operator delete hands back to free.
namespace
{

// Counts once however often the loop retries. A size of 0 asks for one byte, because operator new
// must not return null.
void* newFor(std::size_t size, const void* caller)
{
    countRequest(caller);
    for (;;)
    {
        if (void* p = __libc_malloc(size == 0 ? 1 : size))
        {
            return p;
        }
        // A new-handler may free memory, and then the loop tries again; it may also leave by
        // throwing. With none installed, the failure becomes bad_alloc.
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
        {
            throw std::bad_alloc();
        }
        handler();
    }
}

void* newFor(std::size_t size, const void* caller, const std::nothrow_t&) noexcept
{
    try
    {
        return newFor(size, caller);
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace

void* operator new(std::size_t size)
{
    return newFor(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size)
{
    return newFor(size, __builtin_return_address(0));
}
void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept
{
    return newFor(size, __builtin_return_address(0), tag);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return newFor(size, __builtin_return_address(0), tag);
}
#endif

namespace tarno::testsupport
{

bool HeapCount::available() noexcept
{
#if defined(TARNO_HEAP_COUNT)
    return true;
#else
    return false;
#endif
}

std::int64_t HeapCount::requests() noexcept
{
    return gRequests.load(std::memory_order_relaxed);
}

int HeapCount::watch(const char* nameFragment) noexcept
{
#if defined(TARNO_HEAP_COUNT)
    Search search{nameFragment, 0, 0};
    // The walk returns the callback's last value, so 0 means that no object matched.
    if (dl_iterate_phdr(findObject, &search) == 0)
    {
        return -1;
    }
    // The same object watched again (by the next test of a program) keeps
    // its slot; its count goes on, and callers take differences of it.
    const int index = gWatched.load();
    for (int i = 0; i < index; ++i)
        if (gRanges[i].begin.load() == search.begin && gRanges[i].end.load() == search.end)
            return i;
    if (index >= kMaxWatched)
    {
        return -1;
    }
    // The slot is filled before the count is raised; the other way round, countRequest could
    // compare against a half-written range.
    gRanges[index].begin.store(search.begin);
    gRanges[index].end.store(search.end);
    gRanges[index].requests.store(0);
    gWatched.store(index + 1, std::memory_order_release);
    return index;
#else
    (void)nameFragment;
    return -1;
#endif
}

std::int64_t HeapCount::requestsFrom(int index) noexcept
{
    // Also covers the -1 of a failed watch, which reads as 0 requests.
    if (index < 0 || index >= gWatched.load())
    {
        return 0;
    }
    return gRanges[index].requests.load(std::memory_order_relaxed);
}

} // namespace tarno::testsupport
