#pragma once

// What travels with a client's construction and every process call: the
// scratch allocator to use. A context owns nothing; without an allocator it
// stands for the process-wide default.

#include "core/FallbackAllocator.hpp"

namespace tarno::client
{

class TarnoContext
{
  public:
    TarnoContext() noexcept = default;
    explicit TarnoContext(FallbackAllocator* allocator) noexcept : mAllocator(allocator) {}

    FallbackAllocator& allocator() const noexcept
    {
        return mAllocator ? *mAllocator : TarnoDefaultAllocator();
    }

  private:
    FallbackAllocator* mAllocator = nullptr;
};

} // namespace tarno::client
