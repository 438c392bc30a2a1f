#pragma once

// What both voice clients show above the voice bank they are built on:
// the channel description the bindings build their inlets, outlets, list
// buffers and assistance texts from, and a read-only view of the bank for
// measurements and tests. A client derives from it and drives mBank.

#include "clients/common/ParameterTypes.hpp"
#include "clients/common/VoiceBank.hpp"
#include "core/FallbackAllocator.hpp"

#include <cstdint>
#include <vector>

namespace tarno::client
{

class VoiceClientBase
{
  public:
    // Frequencies and magnitudes in; frequencies, magnitudes and states out.
    std::int64_t controlChannelsIn() const noexcept { return VoiceBank::controlChannelsIn(); }
    std::int64_t controlChannelsOut() const noexcept { return VoiceBank::controlChannelsOut(); }
    // Values per output: numVoices as of the last frame.
    std::int64_t controlChannelsOutSize() const noexcept { return mBank.controlChannelsOutSize(); }
    // The most values an output can ever carry: the numVoices ceiling.
    std::int64_t maxControlChannelsOutSize() const noexcept
    {
        return mBank.maxControlChannelsOutSize();
    }
    const std::vector<const char*>& inputLabels() const noexcept
    {
        return VoiceBank::inputLabels();
    }
    const std::vector<const char*>& outputLabels() const noexcept
    {
        return VoiceBank::outputLabels();
    }

    // A read-only view of what lies behind the outputs: the slots with
    // their track numbers, the active list and free queue, and the tracker,
    // as the last frame left them.
    const VoiceBank& diagnostics() const noexcept { return mBank; }

  protected:
    VoiceClientBase(const LongRuntimeMaxParam& numVoices, FallbackAllocator& allocator)
        : mBank(numVoices, allocator)
    {
    }

    VoiceBank mBank;
};

} // namespace tarno::client
