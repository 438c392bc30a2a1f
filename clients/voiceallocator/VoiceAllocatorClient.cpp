#include "clients/voiceallocator/VoiceAllocatorClient.hpp"

#include "algorithms/MatchTypes.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarno::client::voiceallocator
{

using algorithm::SinePeak;
using algorithm::VoicePeak;

namespace
{

// Total orders that stay well defined when a key is NaN (NaN last); equal
// keys go by track number, so a partial selection and a full sort agree on
// every list, ties included.
bool lowerFrequency(const VoicePeak& a, const VoicePeak& b)
{
    const bool aNan = std::isnan(a.freq);
    const bool bNan = std::isnan(b.freq);
    if (aNan != bNan)
        return bNan;
    if (!aNan && a.freq != b.freq)
        return a.freq < b.freq;
    return a.trackId < b.trackId;
}

bool louder(const VoicePeak& a, const VoicePeak& b)
{
    const bool aNan = std::isnan(a.mag);
    const bool bNan = std::isnan(b.mag);
    if (aNan != bNan)
        return bNan;
    if (!aNan && a.mag != b.mag)
        return a.mag > b.mag;
    return a.trackId < b.trackId;
}

// Keeps the first `count` candidates of `order`, sorted when `sorted`, in
// no particular order otherwise. Through a template, so that the selection
// and the sort inline the comparison; a function pointer would be called at
// every step.
template <typename Order>
void selectFirst(ScratchVector<VoicePeak>& candidates, std::size_t count, Order order, bool sorted)
{
    if (candidates.size() > count)
    {
        std::nth_element(candidates.begin(),
                         candidates.begin() + static_cast<std::ptrdiff_t>(count), candidates.end(),
                         order);
        candidates.resize(count);
    }
    if (sorted)
        std::sort(candidates.begin(), candidates.end(), order);
}

// selectVoices, or with sorted false the same entries in no particular
// order. Without a NaN key the same orders need no NaN tests at every step.
void selectVoicesIn(ScratchVector<VoicePeak>& candidates, std::int64_t priority, std::int64_t n,
                    bool sorted)
{
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    if ((priority == 0 || priority == 1) && !sorted && candidates.size() <= count)
        return;
    if (priority == 0)
    {
        if (std::none_of(candidates.begin(), candidates.end(),
                         [](const VoicePeak& c) { return std::isnan(c.freq); }))
            selectFirst(
                candidates, count,
                [](const VoicePeak& a, const VoicePeak& b)
                { return a.freq != b.freq ? a.freq < b.freq : a.trackId < b.trackId; },
                sorted);
        else
            selectFirst(
                candidates, count,
                [](const VoicePeak& a, const VoicePeak& b) { return lowerFrequency(a, b); },
                sorted);
    }
    else if (priority == 1)
    {
        if (std::none_of(candidates.begin(), candidates.end(),
                         [](const VoicePeak& c) { return std::isnan(c.mag); }))
            selectFirst(
                candidates, count,
                [](const VoicePeak& a, const VoicePeak& b)
                { return a.mag != b.mag ? a.mag > b.mag : a.trackId < b.trackId; },
                sorted);
        else
            selectFirst(
                candidates, count,
                [](const VoicePeak& a, const VoicePeak& b) { return louder(a, b); }, sorted);
    }
    else if (candidates.size() > count)
        candidates.resize(count);
}

} // namespace

VoiceAllocatorClient::VoiceAllocatorClient(ParamSetViewType& params, TarnoContext& context)
    : VoiceClientBase(params.template get<kNumVoices>(), context.allocator()), mParams(&params),
      mStarts(ScratchAllocator<std::int64_t>(context.allocator())),
      mBelowCut(ScratchAllocator<VoicePeak>(context.allocator())),
      mSlotBuckets(ScratchAllocator<SlotBucket>(context.allocator())),
      mActiveBuckets(ScratchAllocator<std::int64_t>(context.allocator())),
      mSlotCandidate(ScratchAllocator<std::int64_t>(context.allocator()))
{
}

void VoiceAllocatorClient::process(const TarnoTensorViewList& inputs, TarnoTensorViewList& outputs,
                                   TarnoContext& context)
{
    const VoiceSettings settings = readVoiceSettings(*mParams);
    const std::int64_t n = settings.numVoices;
    const std::int64_t priority = settings.priority;
    mBank.followVoiceCount(n, [this](std::int64_t count) { init(count); });

    // Only the loudness order reads the magnitudes; otherwise just the
    // entries kept are converted from dB. The tracker prunes as it reports.
    const bool byLoudness = priority == 1;
    ScratchVector<VoicePeak>& candidates =
        mBank.trackFrame(inputs, settings, 0, context.allocator(), byLoudness);
    // Only the tracks that start a voice need the priority order (see
    // assignSlots), so the kept ones are not sorted here.
    keepVoices(candidates, priority, n);
    if (!byLoudness)
        for (VoicePeak& candidate : candidates)
            candidate.mag = algorithm::PartialTracking::magnitudeOfLevel(candidate.mag);

    assignSlots(candidates, priority);
    mBank.writeOutputs(outputs, n);
}

void VoiceAllocatorClient::sortVoices(ScratchVector<VoicePeak>& candidates, std::int64_t priority)
{
    if (priority == 0)
        std::sort(candidates.begin(), candidates.end(),
                  [](const VoicePeak& a, const VoicePeak& b) { return lowerFrequency(a, b); });
    else if (priority == 1)
        std::sort(candidates.begin(), candidates.end(),
                  [](const VoicePeak& a, const VoicePeak& b) { return louder(a, b); });
}

void VoiceAllocatorClient::selectVoices(ScratchVector<VoicePeak>& candidates, std::int64_t priority,
                                        std::int64_t n)
{
    selectVoicesIn(candidates, priority, n, true);
}

void VoiceAllocatorClient::keepVoices(ScratchVector<VoicePeak>& candidates, std::int64_t priority,
                                      std::int64_t n)
{
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    if (candidates.size() <= count || count == 0 || (priority != 0 && priority != 1))
        selectVoicesIn(candidates, priority, n, false);
    else if (priority == 0)
        keepBelowCut(
            candidates, count, priority,
            [](const VoicePeak& a, const VoicePeak& b) { return lowerFrequency(a, b); },
            [](const VoicePeak& c, const VoicePeak& cut) { return !(c.freq > cut.freq); });
    else
        keepBelowCut(
            candidates, count, priority,
            [](const VoicePeak& a, const VoicePeak& b) { return louder(a, b); },
            [](const VoicePeak& c, const VoicePeak& cut) { return !(c.mag < cut.mag); });
}

template <typename Order, typename NoLater>
void VoiceAllocatorClient::keepBelowCut(ScratchVector<VoicePeak>& candidates, std::size_t count,
                                        std::int64_t priority, Order order, NoLater noLater)
{
    // Every candidate no later than the cut passes the quick test (a few
    // later ones may too: equal keys, NaN keys). When the first count of
    // those that pass are themselves no later than the cut, they are the
    // first count of all, since whatever did not pass comes after the cut;
    // otherwise the search takes the whole list. Exact for any cut.
    ScratchVector<VoicePeak>* work = &candidates;
    if (mCutPriority == priority)
    {
        mBelowCut.clear();
        reserveWithHeadroom(mBelowCut, candidates.size());
        const VoicePeak cut = mCut;
        for (const VoicePeak& candidate : candidates)
            if (noLater(candidate, cut))
                mBelowCut.push_back(candidate);
        if (mBelowCut.size() >= count)
        {
            const auto kept = mBelowCut.begin() + static_cast<std::ptrdiff_t>(count);
            std::nth_element(mBelowCut.begin(), kept, mBelowCut.end(), order);
            if (!order(cut, *std::max_element(mBelowCut.begin(), kept, order)))
                work = &mBelowCut;
        }
    }
    const auto begin = work->begin();
    const auto kept = begin + static_cast<std::ptrdiff_t>(count);
    if (work == &candidates)
        std::nth_element(begin, kept, work->end(), order);
    // The next cut, among the rest: the candidate some way past the
    // count-th, so that a few of the kept tracks may end or move back
    // without the next frame missing them.
    const std::size_t cutAt = std::min(work->size(), count + count / 2 + 4);
    if (cutAt > count)
    {
        const auto cut = begin + static_cast<std::ptrdiff_t>(cutAt - 1);
        std::nth_element(kept, cut, work->end(), order);
        mCut = *cut;
    }
    else
        mCut = *std::max_element(begin, kept, order);
    mCutPriority = priority;
    if (work == &candidates)
        candidates.resize(count);
    else
        candidates.assign(begin, kept);
}

ScratchVector<VoicePeak>
VoiceAllocatorClient::allocatorAlgorithm(ScratchVector<VoicePeak>& candidates,
                                         FallbackAllocator& allocator)
{
    assignSlots(candidates, kInPriorityOrder);
    ScratchVector<VoicePeak> result{ScratchAllocator<VoicePeak>(allocator)};
    result.assign(mBank.slots().begin(), mBank.slots().end());
    return result;
}

void VoiceAllocatorClient::assignSlots(ScratchVector<VoicePeak>& candidates, std::int64_t priority)
{
    mBank.endReleases();
    ScratchVector<VoicePeak>& slots = mBank.slots();
    ScratchVector<std::int64_t>& active = mBank.activeVoices();
    SlotQueue& free = mBank.freeVoices();

    // Index the active slots by track number. Track numbers are unique
    // among active slots; should two share one, the first in the active
    // list is the one found, as a search in list order would find it.
    const std::size_t mask = mSlotBuckets.size() - 1;
    const unsigned shift = mBucketShift;
    const auto bucketOf = [shift](std::int64_t trackId)
    {
        // Fibonacci hashing spreads consecutive track numbers.
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(trackId) * 0x9E3779B97F4A7C15ull) >> shift);
    };
    const std::size_t activeCount = active.size();
    for (std::size_t i = 0; i < activeCount; ++i)
    {
        const std::int64_t v = active[i];
        const std::int64_t id = slots[static_cast<std::size_t>(v)].trackId;
        std::size_t b = bucketOf(id);
        while (mSlotBuckets[b].slot != kEmptyBucket && mSlotBuckets[b].trackId != id)
            b = (b + 1) & mask;
        if (mSlotBuckets[b].slot == kEmptyBucket)
        {
            mSlotBuckets[b] = SlotBucket{id, v};
            mActiveBuckets[i] = static_cast<std::int64_t>(b);
        }
        else
            mActiveBuckets[i] = kEmptyBucket;
    }

    // Each active slot continues with the first candidate of its track;
    // later candidates of the same track, if any, start afresh, as do the
    // candidates of no active slot: those are listed in mStarts.
    mStarts.clear();
    for (std::size_t c = 0; c < candidates.size(); ++c)
    {
        const std::int64_t id = candidates[c].trackId;
        std::size_t b = bucketOf(id);
        while (mSlotBuckets[b].slot != kEmptyBucket && mSlotBuckets[b].trackId != id)
            b = (b + 1) & mask;
        const std::int64_t bucketSlot = mSlotBuckets[b].slot;
        std::int64_t* chosen = bucketSlot == kEmptyBucket
                                   ? nullptr
                                   : &mSlotCandidate[static_cast<std::size_t>(bucketSlot)];
        if (chosen != nullptr && *chosen == kNoCandidate)
            *chosen = static_cast<std::int64_t>(c);
        else
            mStarts.push_back(static_cast<std::int64_t>(c));
    }

    // Continue the tracks that are still candidates; release the others.
    // Released slots leave the active list in place, keeping the order of
    // the rest, and queue up as free in the order they were walked. The
    // table is emptied on the way.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < activeCount; ++i)
    {
        if (mActiveBuckets[i] != kEmptyBucket)
            mSlotBuckets[static_cast<std::size_t>(mActiveBuckets[i])].slot = kEmptyBucket;
        const std::int64_t v = active[i];
        std::int64_t& chosen = mSlotCandidate[static_cast<std::size_t>(v)];
        if (chosen != kNoCandidate)
        {
            VoicePeak& slot = slots[static_cast<std::size_t>(v)];
            slot = candidates[static_cast<std::size_t>(chosen)];
            slot.state = toCode(VoiceState::Sustain);
            chosen = kNoCandidate;
            active[kept++] = v;
        }
        else
        {
            mBank.release(v);
        }
    }
    active.resize(kept);

    // Start the rest, in priority order, on the slots free the longest.
    // Candidates in any order are sorted here, which only the starts need:
    // the continuing candidates go to their own slots whatever their order.
    // Their track numbers are unique, so the order is total.
    if (priority == 0)
        std::sort(mStarts.begin(), mStarts.end(),
                  [&candidates](std::int64_t a, std::int64_t b)
                  {
                      return lowerFrequency(candidates[static_cast<std::size_t>(a)],
                                            candidates[static_cast<std::size_t>(b)]);
                  });
    else if (priority == 1)
        std::sort(mStarts.begin(), mStarts.end(),
                  [&candidates](std::int64_t a, std::int64_t b)
                  {
                      return louder(candidates[static_cast<std::size_t>(a)],
                                    candidates[static_cast<std::size_t>(b)]);
                  });
    for (const std::int64_t i : mStarts)
    {
        if (free.empty())
            break;
        const std::int64_t v = free.front();
        free.pop_front();
        active.push_back(v);
        VoicePeak& slot = slots[static_cast<std::size_t>(v)];
        const std::int32_t oldState = slot.state;
        slot = candidates[static_cast<std::size_t>(i)];
        if (oldState == toCode(VoiceState::Release))
            slot.state = toCode(VoiceState::Retrigger);
    }
    mBank.releaseHanging();
    candidates.clear();
}

void VoiceAllocatorClient::init(std::int64_t n)
{
    const std::size_t count = VoiceBank::slotCount(n);
    // Every request first, so that a failed one leaves the slots as they
    // were. The assignment never sees more candidates than slots.
    mBank.reserve(count);
    mStarts.reserve(count);
    std::size_t buckets = 2;
    unsigned shift = 63;
    while (buckets < 4 * count)
    {
        buckets *= 2;
        --shift;
    }
    mSlotBuckets.reserve(buckets);
    mActiveBuckets.reserve(count);
    mSlotCandidate.reserve(count);

    mBank.reset(count);
    mSlotBuckets.assign(buckets, SlotBucket{0, kEmptyBucket});
    mBucketShift = shift;
    mActiveBuckets.assign(count, kEmptyBucket);
    mSlotCandidate.assign(count, kNoCandidate);
}

MessageResult<void> VoiceAllocatorClient::clear()
{
    init(mParams->template get<kNumVoices>().value);
    return {};
}

} // namespace tarno::client::voiceallocator
