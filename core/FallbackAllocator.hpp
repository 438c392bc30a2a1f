#pragma once

// FallbackAllocator is the one allocator handle behind every container whose
// size follows the data: tensor storage, per-frame peak and candidate lists,
// track histories and the voice queues.
//
// It is a type-erased reference (foonathan_memory's any_allocator_reference)
// so that the raw allocator underneath can change without touching the
// containers; by default it refers to the library's heap_allocator, that is,
// malloc and free. The handle declares itself stateless to the library, so
// containers built over it store nothing and all compare equal: copying,
// moving or swapping a container never moves memory between allocators, and
// two containers made with different handles can free each other's memory.
//
// Nothing here pools. Each container growth is one request to the heap, and
// an exhausted heap raises foonathan::memory::out_of_memory after the
// library's out-of-memory handler has run.

#include <cstddef>
#include <foonathan/memory/allocator_storage.hpp>
#include <foonathan/memory/heap_allocator.hpp>
#include <type_traits>

namespace tarno
{

class FallbackAllocator
{
  public:
    // Containers reach a process-wide instance instead of storing the handle.
    using is_stateful = std::false_type;

    FallbackAllocator() noexcept;
    ~FallbackAllocator() = default;

    FallbackAllocator(const FallbackAllocator&) noexcept;
    FallbackAllocator& operator=(const FallbackAllocator&) noexcept;

    // requires: alignment is a power of two no larger than the heap's.
    // throws: foonathan::memory::out_of_memory when the heap is exhausted.
    void* allocate_node(std::size_t size, std::size_t alignment);
    void deallocate_node(void* node, std::size_t size, std::size_t alignment) noexcept;

    std::size_t max_node_size() const;

  private:
    foonathan::memory::heap_allocator mHeap;
    foonathan::memory::any_allocator_reference mTarget;
};

// The process-wide default handle, created on first use under one-time
// initialisation and destroyed when the module is unloaded.
FallbackAllocator& TarnoDefaultAllocator();

} // namespace tarno
