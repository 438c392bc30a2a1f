#pragma once

// Containers whose size follows the data take their memory through the
// scratch allocator. Their element requests are one node per growth, made
// through foonathan_memory's std_allocator adapter over FallbackAllocator.

#include "core/FallbackAllocator.hpp"

#include <deque>
#include <foonathan/memory/std_allocator.hpp>
#include <vector>

namespace tarno
{

template <typename T>
using ScratchAllocator = foonathan::memory::std_allocator<T, FallbackAllocator>;

template <typename T> using ScratchVector = std::vector<T, ScratchAllocator<T>>;

template <typename T> using ScratchDeque = std::deque<T, ScratchAllocator<T>>;

} // namespace tarno
