/*
 * Checks which allocator object a context hands out, how containers over separate handles exchange
 * storage, and which exception each kind of oversized request raises. Contexts and containers
 * refer to an allocator that lives elsewhere, so the tests declare it before whatever uses it. The
 * container tests go through the scratch adaptors, while the others call the node functions
 * directly.
 */
#include "core/FallbackAllocator.hpp"

#include "core/ScratchContainers.hpp"
#include "core/TarnoContext.hpp"

#include <cstdint>
#include <foonathan/memory/error.hpp>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tarno
{
namespace
{

TEST(FallbackAllocator, DefaultIsOneProcessWideObject)
{
    EXPECT_EQ(&TarnoDefaultAllocator(), &TarnoDefaultAllocator());
}

TEST(FallbackAllocator, ContextWithoutAllocatorFallsBackToDefault)
{
    const client::TarnoContext none;
    const client::TarnoContext explicitDefault(&TarnoDefaultAllocator());
    EXPECT_EQ(&none.allocator(), &TarnoDefaultAllocator());
    EXPECT_EQ(&explicitDefault.allocator(), &TarnoDefaultAllocator());

    FallbackAllocator own;
    const client::TarnoContext withOwn(&own);
    EXPECT_EQ(&withOwn.allocator(), &own);
}

TEST(FallbackAllocator, ContainersOverDifferentHandlesSwapAndFreeEachOthersMemory)
{
    FallbackAllocator first;
    FallbackAllocator second;
    ScratchVector<double> a(ScratchAllocator<double>{first});
    ScratchVector<double> b(ScratchAllocator<double>{second});
    a.assign(1000, 1.0);
    b.assign(10, 2.0);
    // Equal handles mean that memory obtained through one may be released through the other. Swap
    // and move assignment rely on this whenever the allocator does not travel with the storage.
    EXPECT_TRUE(a.get_allocator() == b.get_allocator());

    a.swap(b);
    EXPECT_EQ(a.size(), 10u);
    EXPECT_EQ(b.size(), 1000u);
    EXPECT_EQ(b.back(), 1.0);

    ScratchDeque<std::int64_t> q(ScratchAllocator<std::int64_t>{first});
    q.assign({1, 2, 3});
    ScratchDeque<std::int64_t> r(ScratchAllocator<std::int64_t>{second});
    r = std::move(q);
    EXPECT_EQ(r.size(), 3u);
}

TEST(FallbackAllocator, UnsatisfiableRequestRaisesOutOfMemory)
{
    FallbackAllocator allocator;
    // Far beyond any machine's address space, yet below the size limit.
    const std::size_t huge = std::size_t{1} << 60;
    // Without this check, the exception below could come from the size limit instead of from a
    // failed allocation.
    ASSERT_LE(huge, allocator.max_node_size());
    EXPECT_THROW(allocator.allocate_node(huge, 8), foonathan::memory::out_of_memory);
}

TEST(FallbackAllocator, ContainerLengthLimitRaisesLengthError)
{
    ScratchVector<double> v(ScratchAllocator<double>{TarnoDefaultAllocator()});
    // The vector checks the length before it asks for memory, so this raises the standard error
    // and not out_of_memory.
    EXPECT_THROW(v.reserve(v.max_size() + 1), std::length_error);
}

TEST(FallbackAllocator, NodesRoundTripThroughTheHeap)
{
    FallbackAllocator allocator;
    void* node = allocator.allocate_node(64 * sizeof(double), alignof(double));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(node) % alignof(double), 0u);
    // Size and alignment must repeat those of the allocation, here 512 bytes with 8-byte doubles.
    allocator.deallocate_node(node, 64 * sizeof(double), alignof(double));
}

} // namespace
} // namespace tarno
