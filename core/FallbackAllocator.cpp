#include "core/FallbackAllocator.hpp"

namespace tarno
{

FallbackAllocator::FallbackAllocator() noexcept : mTarget(mHeap) {}

// The target is a stateless heap allocator, so a copy simply refers to its own.
FallbackAllocator::FallbackAllocator(const FallbackAllocator&) noexcept : mTarget(mHeap) {}

FallbackAllocator& FallbackAllocator::operator=(const FallbackAllocator&) noexcept
{
    return *this;
}

void* FallbackAllocator::allocate_node(std::size_t size, std::size_t alignment)
{
    return mTarget.allocate_node(size, alignment);
}

void FallbackAllocator::deallocate_node(void* node, std::size_t size,
                                        std::size_t alignment) noexcept
{
    mTarget.deallocate_node(node, size, alignment);
}

std::size_t FallbackAllocator::max_node_size() const
{
    return mTarget.max_node_size();
}

FallbackAllocator& TarnoDefaultAllocator()
{
    static FallbackAllocator instance;
    return instance;
}

} // namespace tarno
