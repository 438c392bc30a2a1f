/*
 * Plays single frames of frequencies and magnitudes through a voice allocator client and hands
 * back what it wrote, row by row. The constructor stores the voice count first and then builds the
 * client on that parameter set; the same client serves successive runs until it is rebuilt, so
 * whatever it keeps carries from frame to frame. Each run refills the inputs and the sentinel,
 * processes, then splits the output columns at the client's reported size. A friend-style accessor
 * reaches the voice bank directly, so tests can compare slots and queues as well as outputs.
 */
#pragma once

// Drives a VoiceAllocatorClient the way the host binding does: parameters in
// a ParameterSet with constraints on, inputs and outputs as rows of real
// tensors. Output rows are longer than numVoices and pre-filled with a
// sentinel, so a write past the slots shows up.

#include "clients/common/ParameterSet.hpp"
#include "clients/voiceallocator/VoiceAllocatorClient.hpp"
#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarno::client::voiceallocator
{

// The slots and queues, which only tests read.
struct VoiceAllocatorClientAccess
{
    // Copies the queue by index from its front, so the result keeps queue order and stays valid
    // after the client moves on.
    static std::vector<std::int64_t> freeVoices(const VoiceAllocatorClient& c)
    {
        std::vector<std::int64_t> queue;
        for (std::size_t i = 0; i < c.mBank.freeVoices().size(); ++i)
            queue.push_back(c.mBank.freeVoices()[i]);
        return queue;
    }
    static std::vector<std::int64_t> activeVoices(const VoiceAllocatorClient& c)
    {
        return {c.mBank.activeVoices().begin(), c.mBank.activeVoices().end()};
    }
    // Returns a reference into the client, not a copy: later frames show through it, and it
    // dangles once the client is rebuilt.
    static const ScratchVector<algorithm::VoicePeak>& voices(const VoiceAllocatorClient& c)
    {
        return c.mBank.slots();
    }
    // The assignment of candidates in any order (see assignSlots).
    static void assignUnsorted(VoiceAllocatorClient& c,
                               ScratchVector<algorithm::VoicePeak>& candidates,
                               std::int64_t priority)
    {
        c.assignSlots(candidates, priority);
    }
};

namespace testing
{

inline std::vector<std::int64_t> freeVoicesOf(const VoiceAllocatorClient& c)
{
    return VoiceAllocatorClientAccess::freeVoices(c);
}
inline std::vector<std::int64_t> activeVoicesOf(const VoiceAllocatorClient& c)
{
    return VoiceAllocatorClientAccess::activeVoices(c);
}
inline const ScratchVector<algorithm::VoicePeak>& voicesOf(const VoiceAllocatorClient& c)
{
    return VoiceAllocatorClientAccess::voices(c);
}

// Exactly representable in binary, so the plain != in run is a reliable test for an untouched
// cell.
constexpr double kSentinel = -98765.25;

struct FrameOutput
{
    std::vector<double> freqs;
    std::vector<double> mags;
    std::vector<double> states;
    bool wroteBeyondSlots = false;
};

class ClientHarness
{
  public:
    // numVoices sets the count and its maximum, as the creation argument does.
    explicit ClientHarness(std::int64_t numVoices, std::int64_t outputRoom = 0)
        : mSet(voiceAllocatorParameters)
    {
        view().set<kNumVoices>(LongRuntimeMaxParam(numVoices, numVoices));
        view().keepConstrained(true);
        // With 16 voices and no outputRoom given, rows are 16 + 4 = 20 long, which leaves four
        // guard columns. A positive outputRoom is taken as it is, even if it leaves no guard.
        mOutputRoom = outputRoom > 0 ? outputRoom : view().get<kNumVoices>().max() + 4;
        rebuild();
    }

    VoiceAllocatorParameterView& view() { return mSet.view(); }
    VoiceAllocatorClient& client() { return *mClient; }

    // Destroys the current client and constructs another on the same parameter set, so parameter
    // values survive but the old client's slots and queues do not.
    void rebuild() { mClient.emplace(view(), mContext); }

    // The length of freqs sets the frame size: missing magnitudes become 0.0 and surplus ones are
    // ignored.
    FrameOutput run(const std::vector<double>& freqs, const std::vector<double>& mags)
    {
        const auto length = static_cast<std::int64_t>(freqs.size());
        mInputs.resize(2, length);
        for (std::int64_t i = 0; i < length; ++i)
        {
            mInputs.row(0)[i] = freqs[static_cast<std::size_t>(i)];
            mInputs.row(1)[i] = i < static_cast<std::int64_t>(mags.size())
                                    ? mags[static_cast<std::size_t>(i)]
                                    : 0.0;
        }
        mOutputs.resize(3, mOutputRoom);
        // The tensor outlives the call, so without this refill values from the previous frame
        // could pass for new writes.
        for (std::int64_t i = 0; i < mOutputs.size(); ++i)
            mOutputs.data()[i] = kSentinel;

        TarnoTensorViewList inputs{mInputs.row(0), mInputs.row(1)};
        TarnoTensorViewList outputs{mOutputs.row(0), mOutputs.row(1), mOutputs.row(2)};
        TarnoContext context;
        mClient->process(inputs, outputs, context);

        FrameOutput out;
        const std::int64_t n = mClient->controlChannelsOutSize();
        for (std::int64_t i = 0; i < mOutputRoom; ++i)
        {
            if (i < n)
            {
                out.freqs.push_back(mOutputs.row(0)[i]);
                out.mags.push_back(mOutputs.row(1)[i]);
                out.states.push_back(mOutputs.row(2)[i]);
            }
            else
            {
                // One changed cell in any of the three rows is enough to set the flag.
                for (std::int64_t r = 0; r < 3; ++r)
                    if (mOutputs.row(r)[i] != kSentinel)
                        out.wroteBeyondSlots = true;
            }
        }
        return out;
    }

  private:
    VoiceAllocatorParameterSet mSet;
    TarnoContext mContext;
    // Optional because the client can be built only after the constructor has stored the voice
    // count.
    std::optional<VoiceAllocatorClient> mClient;
    TarnoTensor<double, 2> mInputs;
    TarnoTensor<double, 2> mOutputs;
    std::int64_t mOutputRoom = 0;
};

} // namespace testing
} // namespace tarno::client::voiceallocator
