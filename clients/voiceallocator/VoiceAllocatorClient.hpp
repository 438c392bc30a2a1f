#pragma once

// VoiceAllocatorClient turns one frame of spectral peaks into a fixed bank of
// voice slots. Per frame it tracks partials (PartialTracking), orders the
// reportable tracks by the chosen priority, keeps the first numVoices of them
// and assigns them to slots so that a sounding track stays on its slot from
// frame to frame. Slot reuse is first-in first-out: a new track takes the
// slot that has been free longest, which gives a released voice the longest
// possible tail before it is reused. The price is that a slot released in a
// frame is only reused in that same frame (as Retrigger) when no older free
// slot is left.
//
// The client reads its parameters through a ParameterSetView it does not own,
// once per process call, so a change made between frames applies from the
// next frame on. It neither locks nor reports: the caller must not overlap
// process, clear and parameter changes.
//
// The slots, their queues, the tracker and the outputs are a VoiceBank, the
// same as the voice keeper's, held through VoiceClientBase, which also gives
// the bindings the channel description. Every container the frame path uses is sized
// when the voice count changes or grows with the load and is then reused,
// so a steady stream of frames asks nothing of the heap.

#include "algorithms/PartialTracking.hpp"
#include "algorithms/VoicePeak.hpp"
#include "clients/common/Message.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/VoiceBank.hpp"
#include "clients/common/VoiceClientBase.hpp"
#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"
#include "core/ScratchContainers.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensorView.hpp"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace tarno::client::voiceallocator
{

class VoiceAllocatorClient : public VoiceClientBase
{
  public:
    using ParamDescType = VoiceAllocatorDescriptorSet;
    using ParamSetViewType = VoiceAllocatorParameterView;

    // The parameter table the host builds its attributes from.
    static constexpr const ParamDescType& getParameterDescriptors() noexcept
    {
        return voiceAllocatorParameters;
    }

    // The one message, "clear": re-initialises the slots for the current
    // voice count without touching the tracker.
    static auto getMessageDescriptors()
    {
        return std::make_tuple(makeMessage("clear", &VoiceAllocatorClient::clear));
    }

    // requires: params outlives the client (or is re-pointed with setParams).
    // The context only names the allocator for the client's containers.
    VoiceAllocatorClient(ParamSetViewType& params, TarnoContext& context);

    VoiceAllocatorClient(VoiceAllocatorClient&&) noexcept = default;
    VoiceAllocatorClient& operator=(VoiceAllocatorClient&&) noexcept = default;
    VoiceAllocatorClient(const VoiceAllocatorClient&) = delete;
    VoiceAllocatorClient& operator=(const VoiceAllocatorClient&) = delete;

    void setParams(ParamSetViewType& params) noexcept { mParams = &params; }

    // One frame. inputs[0] holds frequencies (Hz), inputs[1] linear
    // magnitudes; entries that are no peak (VoiceBank::isPeak), zeros among
    // them, are skipped. Writes the first
    // numVoices entries of outputs[0] (frequency), [1] (magnitude) and
    // [2] (state code) and nothing beyond them. Too few views, or views
    // shorter than needed, are tolerated: the missing part is not read or
    // written.
    void process(const TarnoTensorViewList& inputs, TarnoTensorViewList& outputs,
                 TarnoContext& context);

    // Orders candidates by priority: 0 ascending frequency, 1 descending
    // magnitude; any other value leaves them as they are. A NaN key sorts
    // last, and equal keys go by ascending track number, so the order is
    // total and does not depend on the order the candidates came in.
    static void sortVoices(ScratchVector<algorithm::VoicePeak>& candidates, std::int64_t priority);

    // effects: leaves the first min(n, size) candidates of sortVoices' order,
    // in that order, and drops the rest; the same list as a full sort cut
    // to n, found by a partial selection in linear time plus a sort of the
    // n kept. Any priority other than 0 or 1 only cuts the list.
    static void selectVoices(ScratchVector<algorithm::VoicePeak>& candidates, std::int64_t priority,
                             std::int64_t n);

    // effects: leaves the same candidates as selectVoices, in no particular
    // order (as they came when no more than n). Remembers where the last
    // call's order was cut, so that a list much like the last one is
    // searched only below that point.
    void keepVoices(ScratchVector<algorithm::VoicePeak>& candidates, std::int64_t priority,
                    std::int64_t n);

    // Assigns the (already sorted and cut) candidates to slots; consumes
    // them. Returns the slots after the assignment.
    ScratchVector<algorithm::VoicePeak>
    allocatorAlgorithm(ScratchVector<algorithm::VoicePeak>& candidates,
                       FallbackAllocator& allocator);

    // Re-initialises the slots for n voices; slots that remain keep their
    // content, new ones are zero, and every slot becomes free. A slot that
    // was sounding and gets no track at the next frame is released then,
    // like any slot whose track ended, so that no note hangs. Sizes the
    // slot queues and the assignment's working lists for n voices.
    void init(std::int64_t n);

    MessageResult<void> clear();

    // The tracker's matcher, for benchmarks that time the reference matcher
    // against the fast one; a rebuilt client starts with the default.
    void setMatcher(algorithm::PartialTracking::Matcher m) noexcept { mBank.setMatcher(m); }

  private:
    // Tests run the unsorted assignment through this; nothing else may.
    friend struct VoiceAllocatorClientAccess;

    // allocatorAlgorithm without the copy of the slots: candidates in
    // priority order with kInPriorityOrder, otherwise in any order (unique
    // track numbers, already cut) with the priority (0 or 1) by which those
    // that start a voice are sorted, which gives the same slots as the
    // sorted list would.
    static constexpr std::int64_t kInPriorityOrder = -1;
    void assignSlots(ScratchVector<algorithm::VoicePeak>& candidates, std::int64_t priority);

    // keepVoices for more than count candidates, in `order` (that of
    // priority); noLater(c, cut) is true at least for every c no later than
    // cut in that order.
    template <typename Order, typename NoLater>
    void keepBelowCut(ScratchVector<algorithm::VoicePeak>& candidates, std::size_t count,
                      std::int64_t priority, Order order, NoLater noLater);

    ParamSetViewType* mParams;

    // The candidates that start a voice in the assignment, by index.
    ScratchVector<std::int64_t> mStarts;
    // keepVoices' cut: the candidate, in the order of priority
    // mCutPriority (kNoCut before the first), that came some way after the
    // last one kept; and the candidates no later than it.
    static constexpr std::int64_t kNoCut = -1;
    algorithm::VoicePeak mCut;
    std::int64_t mCutPriority = kNoCut;
    ScratchVector<algorithm::VoicePeak> mBelowCut;
    // The active slots by track number, in an open-addressing table of at
    // least four times the voice count (slot kEmptyBucket where free), so
    // that each candidate finds its slot in constant time, mostly at the
    // first bucket, whose track number it reads there. It is filled and emptied
    // within one assignment; mActiveBuckets remembers which buckets to
    // empty, and mSlotCandidate (kNoCandidate between assignments) the
    // candidate each slot continues with.
    static constexpr std::int64_t kEmptyBucket = -1;
    static constexpr std::int64_t kNoCandidate = -1;
    struct SlotBucket
    {
        std::int64_t trackId;
        std::int64_t slot;
    };
    ScratchVector<SlotBucket> mSlotBuckets;
    ScratchVector<std::int64_t> mActiveBuckets;
    ScratchVector<std::int64_t> mSlotCandidate;
    unsigned mBucketShift = 63;
};

} // namespace tarno::client::voiceallocator
