/*
 * Turns a frame's frequency and magnitude rows into decibel peaks, runs them through the tracker,
 * and copies the slots a client fills from the report to the output rows. Between those two ends
 * the slots, the free queue and the released and hanging lists must agree. reset rebuilds them
 * together, and endReleases, the client's own assignment and releaseHanging then change them in
 * that order before writeOutputs reads the slots.
 */
#include "clients/common/VoiceBank.hpp"

#include <algorithm>

namespace tarno::client
{

using algorithm::SinePeak;
using algorithm::VoicePeak;

// Only the two output sizes are settled here; the slots come with the first reset. A count of 4
// without a user maximum gives a ceiling of 4, with a user maximum of 16 it gives 16.
VoiceBank::VoiceBank(const LongRuntimeMaxParam& numVoices, FallbackAllocator& allocator)
    : mControlChannelsOutSize(numVoices.value), mMaxControlChannelsOutSize(numVoices.max()),
      mTracker(allocator), mFramePeaks(ScratchAllocator<SinePeak>(allocator)),
      mReport(ScratchAllocator<VoicePeak>(allocator)),
      mSlots(ScratchAllocator<VoicePeak>(allocator)),
      mActiveVoices(ScratchAllocator<std::int64_t>(allocator)), mFreeVoices(allocator),
      mReleased(ScratchAllocator<std::int64_t>(allocator)),
      mHanging(ScratchAllocator<std::uint8_t>(allocator))
{
}

const std::vector<const char*>& VoiceBank::inputLabels() noexcept
{
    static const std::vector<const char*> labels{"frequencies", "magnitudes"};
    return labels;
}

const std::vector<const char*>& VoiceBank::outputLabels() noexcept
{
    // The order matches the row index k in writeOutputs.
    static const std::vector<const char*> labels{"frequencies", "magnitudes", "state"};
    return labels;
}

double VoiceBank::readFramePeaks(const TarnoTensorViewList& inputs, ScratchVector<SinePeak>& peaks)
{
    peaks.clear();
    // Starting at the floor means an empty frame, or one whose peaks lie at -160 and -150 dB,
    // returns -144; the peaks keep their own levels.
    double maxDb = kMinMaxDb;
    if (inputs.size() < 2)
        return maxDb;
    // The views' fields in locals: read through the views, they would be
    // loaded again at every entry, as the peaks written could alias them.
    const TarnoTensorView<double, 1> frequencies = inputs[0];
    const TarnoTensorView<double, 1> magnitudes = inputs[1];
    const std::int64_t count = std::min(frequencies.size(), magnitudes.size());
    // The clamp keeps a negative count from turning into a huge unsigned size. Skipped entries are
    // counted too, so the loop never outgrows this room.
    peaks.reserve(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
    for (std::int64_t i = 0; i < count; ++i)
    {
        const double magLinear = magnitudes[i];
        const double freqHz = frequencies[i];
        if (!isPeak(freqHz, magLinear))
            continue;
        const double levelDb = algorithm::levelOfMagnitude(magLinear);
        // Field by field into the list: a whole SinePeak built first and
        // copied in is read back from the stack wider than it was written,
        // which stalls the copy.
        SinePeak& peak = peaks.emplace_back();
        peak.freq = freqHz;
        peak.logMag = levelDb;
        if (levelDb > maxDb)
            maxDb = levelDb;
    }
    return maxDb;
}

ScratchVector<VoicePeak>& VoiceBank::trackFrame(const TarnoTensorViewList& inputs,
                                                const VoiceSettings& settings, std::int64_t gap,
                                                FallbackAllocator& allocator, bool linearMagnitudes)
{
    // Must run before the tracker call, which takes both the refilled list and the loudest level.
    const double maxDb = readFramePeaks(inputs, mFramePeaks);
    mTracker.setGap(gap);
    mTracker.processFrameAndReport(mFramePeaks, maxDb, settings.minTrackLen,
                                   settings.birthLowThreshold, settings.birthHighThreshold,
                                   settings.trackMagRange, settings.trackFreqRange,
                                   settings.trackProb, allocator, mReport, linearMagnitudes);
    return mReport;
}

void VoiceBank::reserve(std::size_t count)
{
    mActiveVoices.reserve(count);
    mFreeVoices.reserve(count);
    mSlots.reserve(count);
    mReleased.reserve(count);
    mHanging.reserve(count);
}

void VoiceBank::reset(std::size_t count)
{
    mActiveVoices.clear();
    // The room has to be set before the pushes below, since a full queue drops what it is given.
    mFreeVoices.reset(count);
    for (std::size_t v = 0; v < count; ++v)
        mFreeVoices.push_back(static_cast<std::int64_t>(v));
    mSlots.resize(count, VoicePeak{0.0, 0.0, 0, 0});
    mReleased.clear();
    mHanging.assign(count, 0);
    mHangingCount = 0;
    for (std::size_t v = 0; v < count; ++v)
    {
        const std::int32_t state = mSlots[v].state;
        // Listed again so that the next endReleases turns it off; the list was cleared because old
        // entries could point past a smaller count.
        if (state == toCode(VoiceState::Release))
            mReleased.push_back(static_cast<std::int64_t>(v));
        else if (state != toCode(VoiceState::Off))
        {
            mHanging[v] = 1;
            ++mHangingCount;
        }
    }
}

void VoiceBank::releaseHangingSlots() noexcept
{
    // The slots still free are those no start took.
    for (std::size_t i = 0; i < mFreeVoices.size(); ++i)
    {
        const std::int64_t v = mFreeVoices[i];
        if (mHanging[static_cast<std::size_t>(v)] != 0)
        {
            // Unlike release, this doesn't push the slot onto the free queue: it is already there,
            // and a second entry could hand one slot to two tracks.
            mSlots[static_cast<std::size_t>(v)].state = toCode(VoiceState::Release);
            mReleased.push_back(v);
        }
    }
    // Clears the flags of restarted slots as well, so none is released later on the strength of an
    // old reset.
    std::fill(mHanging.begin(), mHanging.end(), std::uint8_t{0});
    mHangingCount = 0;
}

void VoiceBank::writeOutputs(TarnoTensorViewList& outputs, std::int64_t numVoices) const noexcept
{
    if (outputs.size() < 3)
        return;
    const auto slotCount = static_cast<std::int64_t>(mSlots.size());
    for (std::size_t k = 0; k < 3; ++k)
    {
        auto& out = outputs[k];
        // Taken per row: with 8 voices, 8 slots and a row of 5, that row gets 5 values while the
        // others may get 8.
        const std::int64_t writable = std::min({numVoices, slotCount, out.size()});
        for (std::int64_t i = 0; i < writable; ++i)
        {
            const VoicePeak& slot = mSlots[static_cast<std::size_t>(i)];
            out[i] = k == 0 ? slot.freq : k == 1 ? slot.mag : static_cast<double>(slot.state);
        }
    }
}

} // namespace tarno::client
