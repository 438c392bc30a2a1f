/*
 * Runs a keeper one analysis frame at a time and hands back plain vectors that tests can compare.
 * The harness owns the parameter set, the client and the tensors; settings changed through the
 * view between runs reach the client without rebuilding it, and its slots carry over from run to
 * run.
 */
#pragma once

// Drives a VoiceKeeperClient the way the host binding does: parameters in a
// ParameterSet with constraints on, inputs and outputs as rows of tensors.

#include "clients/common/ParameterSet.hpp"
#include "clients/voicekeeper/VoiceKeeperClient.hpp"
#include "clients/voicekeeper/VoiceKeeperParameters.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensor.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarno::client::voicekeeper
{

struct VoiceKeeperClientAccess
{
    // Returns a reference to the live slots, so a later frame changes what the caller sees.
    static const ScratchVector<algorithm::VoicePeak>& voices(const VoiceKeeperClient& c)
    {
        return c.mBank.slots();
    }
};

namespace testing
{

// The slots as the last frame left them, track numbers included.
inline const ScratchVector<algorithm::VoicePeak>& voicesOf(const VoiceKeeperClient& c)
{
    return VoiceKeeperClientAccess::voices(c);
}

struct Frame
{
    std::vector<double> freqs;
    std::vector<double> mags;
    std::vector<double> states;
};

class KeeperHarness
{
  public:
    explicit KeeperHarness(std::int64_t numVoices) : mSet(voiceKeeperParameters)
    {
        // The requested count is also the ceiling, and it is set before the client is built from
        // the view.
        view().set<kNumVoices>(LongRuntimeMaxParam(numVoices, numVoices));
        view().keepConstrained(true);
        mClient.emplace(view(), mContext);
    }

    VoiceKeeperParameterView& view() { return mSet.view(); }
    VoiceKeeperClient& client() { return *mClient; }

    Frame run(const std::vector<double>& freqs, const std::vector<double>& mags)
    {
        // The length comes from freqs alone, so mags must have at least as many entries; empty
        // vectors give a silent frame.
        const auto length = static_cast<std::int64_t>(freqs.size());
        mInputs.resize(2, length);
        for (std::int64_t i = 0; i < length; ++i)
        {
            mInputs.row(0)[i] = freqs[static_cast<std::size_t>(i)];
            mInputs.row(1)[i] = mags[static_cast<std::size_t>(i)];
        }
        // Rows are as wide as the ceiling, not the current count: with 2 voices of at most 3,
        // three columns exist and two are copied out.
        const std::int64_t n = view().get<kNumVoices>().max();
        mOutputs.resize(3, n);
        TarnoTensorViewList inputs{mInputs.row(0), mInputs.row(1)};
        TarnoTensorViewList outputs{mOutputs.row(0), mOutputs.row(1), mOutputs.row(2)};
        TarnoContext context;
        mClient->process(inputs, outputs, context);

        Frame out;
        for (std::int64_t i = 0; i < mClient->controlChannelsOutSize(); ++i)
        {
            out.freqs.push_back(mOutputs.row(0)[i]);
            out.mags.push_back(mOutputs.row(1)[i]);
            out.states.push_back(mOutputs.row(2)[i]);
        }
        return out;
    }

  private:
    // Declared before the client, so it is destroyed after it.
    VoiceKeeperParameterSet mSet;
    TarnoContext mContext;
    std::optional<VoiceKeeperClient> mClient;
    TarnoTensor<double, 2> mInputs;
    TarnoTensor<double, 2> mOutputs;
};

} // namespace testing
} // namespace tarno::client::voicekeeper
