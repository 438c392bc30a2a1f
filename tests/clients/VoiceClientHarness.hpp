#pragma once

// Drives either voice client the way the host binding does: parameters in a
// ParameterSet with constraints on, inputs and outputs as rows of real
// tensors. Output rows are longer than numVoices and pre-filled with a
// sentinel, so a write past the slots shows up.
//
// Harness<Client> gives a test of one object its own parameter view and
// client. VoiceClientHarness is what both objects share, for the tests
// that cover the same behaviour on each (TEST_P over VoiceObject): the
// eight common parameters, clear, init and the slots.

#include "clients/common/ParameterSet.hpp"
#include "clients/voiceallocator/VoiceAllocatorClient.hpp"
#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"
#include "clients/voicekeeper/VoiceKeeperClient.hpp"
#include "clients/voicekeeper/VoiceKeeperParameters.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <type_traits>
#include <vector>

namespace tarno::client
{

namespace voiceallocator
{
// The assignment of candidates in any order, which only tests run.
struct VoiceAllocatorClientAccess
{
    static void assignUnsorted(VoiceAllocatorClient& c,
                               ScratchVector<algorithm::VoicePeak>& candidates,
                               std::int64_t priority)
    {
        c.assignSlots(candidates, priority);
    }
};
} // namespace voiceallocator

namespace testing
{

template <typename Client> const VoiceBank& bankOf(const Client& c)
{
    return c.diagnostics();
}

// The slots as the last frame left them, track numbers included.
template <typename Client> const ScratchVector<algorithm::VoicePeak>& voicesOf(const Client& c)
{
    return bankOf(c).slots();
}
template <typename Client> std::vector<std::int64_t> freeVoicesOf(const Client& c)
{
    const SlotQueue& free = bankOf(c).freeVoices();
    std::vector<std::int64_t> queue;
    for (std::size_t i = 0; i < free.size(); ++i)
        queue.push_back(free[i]);
    return queue;
}
template <typename Client> std::vector<std::int64_t> activeVoicesOf(const Client& c)
{
    const auto& active = bankOf(c).activeVoices();
    return {active.begin(), active.end()};
}

constexpr double kSentinel = -98765.25;

struct FrameOutput
{
    std::vector<double> freqs;
    std::vector<double> mags;
    std::vector<double> states;
    bool wroteBeyondSlots = false;
};

// Every slot's frequency (exactly, but for the last bits of the double),
// magnitude (within 1e-12, after the dB round trip) and state, and nothing
// written beyond the slots.
inline void expectSlots(const FrameOutput& out, const std::vector<double>& freqs,
                        const std::vector<double>& mags, const std::vector<double>& states)
{
    ASSERT_EQ(out.freqs.size(), freqs.size());
    for (std::size_t i = 0; i < freqs.size(); ++i)
    {
        SCOPED_TRACE(::testing::Message() << "slot " << i);
        EXPECT_DOUBLE_EQ(out.freqs[i], freqs[i]);
        EXPECT_NEAR(out.mags[i], mags[i], 1e-12);
        EXPECT_EQ(out.states[i], states[i]);
    }
    EXPECT_FALSE(out.wroteBeyondSlots);
}

enum class VoiceObject
{
    Allocator,
    Keeper
};

inline std::ostream& operator<<(std::ostream& out, VoiceObject object)
{
    return out << (object == VoiceObject::Allocator ? "Allocator" : "Keeper");
}

// What a test of both objects may do with either.
class VoiceClientHarness
{
  public:
    virtual ~VoiceClientHarness() = default;

    // One frame; magnitudes missing at the end read as 0.
    virtual FrameOutput run(const std::vector<double>& freqs, const std::vector<double>& mags) = 0;

    // The shared rows, set as the binding sets them; report may be null.
    virtual void setNumVoices(std::int64_t value, std::int64_t max, Result* report = nullptr) = 0;
    virtual std::int64_t numVoices() = 0;
    virtual void setPriority(std::int64_t priority) = 0;
    virtual void setMinTrackLen(std::int64_t frames) = 0;
    // The keeper's own rules off (hold 1, margin 0, gap 0), so that it
    // releases as the allocator does; nothing for the allocator.
    virtual void withoutKeeperRules() = 0;

    virtual MessageResult<void> clear() = 0;
    virtual void init(std::int64_t n) = 0;
    // Replaces the client by a fresh one through move assignment, as the
    // binding does at every audio start.
    virtual void replaceClient() = 0;
    virtual std::int64_t controlChannelsOutSize() = 0;
    virtual std::int64_t maxControlChannelsOutSize() = 0;

    virtual const VoiceBank& bank() = 0;
    virtual const algorithm::PartialTracking& tracker() = 0;
};

template <typename Client> class Harness : public VoiceClientHarness
{
  public:
    using ParamSet = ParameterSet<typename Client::ParamDescType>;
    using View = typename Client::ParamSetViewType;

    // numVoices sets the count and its maximum, as the creation argument
    // does; the output rows hold outputRoom values (the maximum and 4 more
    // when 0).
    explicit Harness(std::int64_t numVoices, std::int64_t outputRoom = 0)
        : mSet(Client::getParameterDescriptors())
    {
        view().template set<voiceallocator::kNumVoices>(LongRuntimeMaxParam(numVoices, numVoices));
        view().keepConstrained(true);
        mOutputRoom = outputRoom > 0 ? outputRoom
                                     : view().template get<voiceallocator::kNumVoices>().max() + 4;
        mClient.emplace(view(), mContext);
    }

    View& view() { return mSet.view(); }
    Client& client() { return *mClient; }

    FrameOutput run(const std::vector<double>& freqs, const std::vector<double>& mags) override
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
                for (std::int64_t r = 0; r < 3; ++r)
                    if (mOutputs.row(r)[i] != kSentinel)
                        out.wroteBeyondSlots = true;
            }
        }
        return out;
    }

    void setNumVoices(std::int64_t value, std::int64_t max, Result* report) override
    {
        view().template set<voiceallocator::kNumVoices>(LongRuntimeMaxParam(value, max), report);
    }
    std::int64_t numVoices() override
    {
        return view().template get<voiceallocator::kNumVoices>().value;
    }
    void setPriority(std::int64_t priority) override
    {
        view().template set<voiceallocator::kPrioritisedVoices>(priority);
    }
    void setMinTrackLen(std::int64_t frames) override
    {
        view().template set<voiceallocator::kMinTrackLen>(frames);
    }
    void withoutKeeperRules() override
    {
        if constexpr (std::is_same_v<Client, voicekeeper::VoiceKeeperClient>)
        {
            view().template set<voicekeeper::kHold>(1);
            view().template set<voicekeeper::kMargin>(0.0);
            view().template set<voicekeeper::kGap>(0);
        }
    }

    MessageResult<void> clear() override { return mClient->clear(); }
    void init(std::int64_t n) override { mClient->init(n); }
    void replaceClient() override { *mClient = Client(view(), mContext); }
    std::int64_t controlChannelsOutSize() override { return mClient->controlChannelsOutSize(); }
    std::int64_t maxControlChannelsOutSize() override
    {
        return mClient->maxControlChannelsOutSize();
    }

    const VoiceBank& bank() override { return bankOf(*mClient); }
    const algorithm::PartialTracking& tracker() override { return bankOf(*mClient).tracker(); }

  private:
    ParamSet mSet;
    TarnoContext mContext;
    std::optional<Client> mClient;
    TarnoTensor<double, 2> mInputs;
    TarnoTensor<double, 2> mOutputs;
    std::int64_t mOutputRoom = 0;
};

using AllocatorHarness = Harness<voiceallocator::VoiceAllocatorClient>;
using KeeperHarness = Harness<voicekeeper::VoiceKeeperClient>;

inline std::unique_ptr<VoiceClientHarness> makeHarness(VoiceObject object, std::int64_t numVoices,
                                                       std::int64_t outputRoom = 0)
{
    if (object == VoiceObject::Allocator)
        return std::make_unique<AllocatorHarness>(numVoices, outputRoom);
    return std::make_unique<KeeperHarness>(numVoices, outputRoom);
}

} // namespace testing
} // namespace tarno::client
