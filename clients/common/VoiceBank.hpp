#pragma once

// VoiceBank is what both voice clients are made of below their choice of
// tracks: the frame's peaks read from the input rows, the partial tracker
// and its delayed report, the voice slots with their active list and their
// free queue, the one-frame release, and the three output rows. A client
// decides which reported tracks sound on which slots; the bank keeps the
// rules every slot follows whoever decides:
//   - a slot is active (it carries a track) or free, never both; free slots
//     queue up first-in first-out;
//   - a released slot shows Release for one frame with its last values,
//     then Off, unless it is given a new track first;
//   - init frees every slot; one that was sounding and is given no track at
//     the next frame is released there, like any slot whose track ended, so
//     that no note is left hanging.
//
// Every container is sized when the voice count changes (reserve, reset) or
// grows with the load and is then reused, so a steady stream of frames asks
// nothing of the heap.

#include "algorithms/PartialTracking.hpp"
#include "algorithms/SinePeak.hpp"
#include "algorithms/VoicePeak.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/common/SlotQueue.hpp"
#include "clients/common/VoiceSettings.hpp"
#include "clients/common/VoiceState.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"
#include "core/TarnoTensorView.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tarno::client
{

class VoiceBank
{
  public:
    // The loudest level of a frame is never taken below this.
    static constexpr double kMinMaxDb = -144.0;

    // requires: numVoices as the parameters hold it when the client is
    // built; its ceiling sizes the host's output rows for good.
    VoiceBank(const LongRuntimeMaxParam& numVoices, FallbackAllocator& allocator);

    VoiceBank(VoiceBank&&) noexcept = default;
    VoiceBank& operator=(VoiceBank&&) noexcept = default;
    VoiceBank(const VoiceBank&) = delete;
    VoiceBank& operator=(const VoiceBank&) = delete;

    // The channel description the binding builds its inlets, outlets, list
    // buffers and assistance texts from: frequencies and magnitudes in;
    // frequencies, magnitudes and states out, numVoices values each.
    static constexpr std::int64_t controlChannelsIn() noexcept { return 2; }
    static constexpr std::int64_t controlChannelsOut() noexcept { return 3; }
    // Values per output: numVoices as of the last frame.
    std::int64_t controlChannelsOutSize() const noexcept { return mControlChannelsOutSize; }
    // The most values an output can ever carry: the numVoices ceiling.
    std::int64_t maxControlChannelsOutSize() const noexcept { return mMaxControlChannelsOutSize; }
    static const std::vector<const char*>& inputLabels() noexcept;
    static const std::vector<const char*>& outputLabels() noexcept;

    // effects: when n differs from the last frame's voice count (always at
    // the first frame), sizes the outputs for n and calls init(n), the
    // client's re-initialisation, which calls reserve and reset. A failed
    // init is tried again at the next frame.
    template <typename Init> void followVoiceCount(std::int64_t n, Init&& init)
    {
        if (n != mPreviousNumVoices)
        {
            mControlChannelsOutSize = n;
            init(n);
        }
        mPreviousNumVoices = n;
    }

    // The one rule for what is a peak: a frequency above 0 and finite, and
    // a magnitude that is finite and not 0 (a negative one is floored like
    // any tiny one, see levelOfMagnitude). Zero padding is no peak, and
    // neither is a NaN, an infinity or a negative frequency: each is
    // skipped on its own, so the frame's other peaks track, and set the
    // frame's loudest level, as if it were not there.
    static bool isPeak(double freqHz, double magLinear) noexcept
    {
        return freqHz > 0.0 && std::isfinite(freqHz) && magLinear != 0.0 &&
               std::isfinite(magLinear);
    }

    // requires: inputs holds the frequency row, then the magnitude row
    //           (fewer rows read as an empty frame).
    // effects:  fills peaks, in input order, with every entry that isPeak,
    //           its level in dB; entries past the shorter row are ignored.
    //           peaks keeps its capacity.
    // returns:  the frame's loudest level, at least kMinMaxDb.
    static double readFramePeaks(const TarnoTensorViewList& inputs,
                                 ScratchVector<algorithm::SinePeak>& peaks);

    // One frame of tracking: reads the peaks from inputs, runs the tracker
    // with the settings and a gap of `gap` frames (0 for none), and returns
    // its delayed report (pruned as it reports): entries with linear
    // magnitudes, or with levels in dB when linearMagnitudes is false (see
    // PartialTracking::collectActiveLevels). The list is the bank's, reused
    // from frame to frame; the caller may change it until the next frame.
    ScratchVector<algorithm::VoicePeak>& trackFrame(const TarnoTensorViewList& inputs,
                                                    const VoiceSettings& settings, std::int64_t gap,
                                                    FallbackAllocator& allocator,
                                                    bool linearMagnitudes);

    // The number of slots for a voice count: n, or none below 1.
    static std::size_t slotCount(std::int64_t n) noexcept
    {
        return static_cast<std::size_t>(n > 0 ? n : 0);
    }

    // effects: every heap request reset(count) would make, with nothing
    // changed, so that a client can make all of its own too before anything
    // changes: a failed one leaves the slots as they were.
    void reserve(std::size_t count);

    // effects: frees every slot for count voices, in slot order; slots that
    // remain keep their content, including their state, new ones are zero,
    // those at count and beyond are dropped. A kept Release turns Off at
    // the next frame; a slot that was sounding is released then unless it
    // is given a track (releaseHanging). Asks nothing of the heap after
    // reserve(count).
    void reset(std::size_t count);

    // The first step of every assignment: the slots released in the last
    // frame (or left releasing by reset) go off, unless they started again.
    void endReleases() noexcept
    {
        for (const std::int64_t v : mReleased)
        {
            algorithm::VoicePeak& slot = mSlots[static_cast<std::size_t>(v)];
            if (slot.state == toCode(VoiceState::Release))
                slot.state = toCode(VoiceState::Off);
        }
        mReleased.clear();
    }

    // effects: slot v, which the caller has taken out of the active list,
    // shows Release with its last values and queues up as free.
    void release(std::int64_t v) noexcept
    {
        mSlots[static_cast<std::size_t>(v)].state = toCode(VoiceState::Release);
        mFreeVoices.push_back(v);
        mReleased.push_back(v);
    }

    // The last step of the first assignment after reset: a slot that was
    // sounding then and is still free is released. Free when nothing hangs.
    void releaseHanging() noexcept
    {
        if (mHangingCount > 0)
            releaseHangingSlots();
    }

    // effects: writes the first numVoices slots into outputs[0]
    // (frequency), [1] (magnitude) and [2] (state code), and nothing beyond
    // them. Too few views, or views shorter than needed, are tolerated: the
    // missing part is not written.
    void writeOutputs(TarnoTensorViewList& outputs, std::int64_t numVoices) const noexcept;

    // The slots (one record per slot: frequency, linear magnitude, track
    // number, state code), the active ones in the order they became active,
    // and the free queue. The client changes them within the rules above.
    ScratchVector<algorithm::VoicePeak>& slots() noexcept { return mSlots; }
    const ScratchVector<algorithm::VoicePeak>& slots() const noexcept { return mSlots; }
    ScratchVector<std::int64_t>& activeVoices() noexcept { return mActiveVoices; }
    const ScratchVector<std::int64_t>& activeVoices() const noexcept { return mActiveVoices; }
    SlotQueue& freeVoices() noexcept { return mFreeVoices; }
    const SlotQueue& freeVoices() const noexcept { return mFreeVoices; }

    const algorithm::PartialTracking& tracker() const noexcept { return mTracker; }
    // The last frame's peaks as the tracker took them, in input order.
    const ScratchVector<algorithm::SinePeak>& framePeaks() const noexcept { return mFramePeaks; }
    // Selects the tracker's matcher, for benchmarks that time the reference
    // matcher against the fast one.
    void setMatcher(algorithm::PartialTracking::Matcher matcher) noexcept
    {
        mTracker.setMatcher(matcher);
    }

  private:
    void releaseHangingSlots() noexcept;

    std::int64_t mControlChannelsOutSize = 0;
    std::int64_t mMaxControlChannelsOutSize = 0;
    std::int64_t mPreviousNumVoices = 0;

    algorithm::PartialTracking mTracker;
    // The frame's peaks and the tracker's report, reused from frame to frame.
    ScratchVector<algorithm::SinePeak> mFramePeaks;
    ScratchVector<algorithm::VoicePeak> mReport;

    ScratchVector<algorithm::VoicePeak> mSlots;
    ScratchVector<std::int64_t> mActiveVoices;
    SlotQueue mFreeVoices;
    // The slots released in the last assignment: the only ones that can be
    // releasing at the next.
    ScratchVector<std::int64_t> mReleased;
    // The slots that were sounding when reset freed them (1 where so), and
    // how many.
    ScratchVector<std::uint8_t> mHanging;
    std::size_t mHangingCount = 0;
};

} // namespace tarno::client
