#include "clients/voicekeeper/VoiceKeeperClient.hpp"

#include "algorithms/MatchCost.hpp"
#include "clients/voiceallocator/FramePeaks.hpp"
#include "clients/voiceallocator/VoiceState.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarno::client::voicekeeper
{

using algorithm::PartialTracking;
using algorithm::SinePeak;
using algorithm::VoicePeak;
using voiceallocator::toCode;
using voiceallocator::VoiceState;

namespace
{

constexpr double kNoRank = -std::numeric_limits<double>::infinity();

// Frequency distance in cents; infinite unless both are positive.
double centsApart(double aHz, double bHz) noexcept
{
    if (!(aHz > 0.0) || !(bHz > 0.0))
        return std::numeric_limits<double>::infinity();
    return std::abs(1200.0 * std::log2(aHz / bHz));
}

// Makes room for n entries, twice that when it must grow, so that the
// fluctuations of a steady load stay within the storage.
template <typename List> void reserveWithHeadroom(List& list, std::size_t n)
{
    if (list.capacity() < n)
        list.reserve(n > list.max_size() / 2 ? n : 2 * n);
}

} // namespace

VoiceKeeperClient::VoiceKeeperClient(ParamSetViewType& params, TarnoContext& context)
    : mInputLabels{"frequencies", "magnitudes"}, mOutputLabels{"frequencies", "magnitudes",
                                                               "state"},
      mParams(&params), mFreeVoices(context.allocator()),
      mActiveVoices(ScratchAllocator<std::int64_t>(context.allocator())),
      mVoices(ScratchAllocator<VoicePeak>(context.allocator())), mTracker(context.allocator()),
      mFramePeaks(ScratchAllocator<SinePeak>(context.allocator())),
      mReport(ScratchAllocator<VoicePeak>(context.allocator())),
      mRanked(ScratchAllocator<Ranked>(context.allocator())),
      mSitting(ScratchAllocator<Sitting>(context.allocator())),
      mPressure(ScratchAllocator<Pressure>(context.allocator())),
      mNextPressure(ScratchAllocator<Pressure>(context.allocator())),
      mAdmitted(ScratchAllocator<Admission>(context.allocator())),
      mKeptActive(ScratchAllocator<std::int64_t>(context.allocator())),
      mOrphans(ScratchAllocator<Orphan>(context.allocator())),
      mHeirs(ScratchAllocator<std::size_t>(context.allocator())),
      mStarts(ScratchAllocator<SlotStart>(context.allocator())),
      mByFreq(ScratchAllocator<std::size_t>(context.allocator())),
      mWindow(ScratchAllocator<std::size_t>(context.allocator())),
      mHanging(ScratchAllocator<std::uint8_t>(context.allocator()))

{
    const auto& numVoices = mParams->template get<kNumVoices>();
    mControlChannelsOutSize = numVoices.value;
    mMaxControlChannelsOutSize = numVoices.max();
}

std::int64_t VoiceKeeperClient::delayFrames(ParamSetViewType& params) noexcept
{
    return std::max<std::int64_t>(params.template get<kMinTrackLen>() - 1, 0);
}

double VoiceKeeperClient::aWeightingDb(double freqHz) noexcept
{
    // R_A(f) = 12194^2 f^4 / ((f^2 + 20.6^2) sqrt((f^2 + 107.7^2)(f^2 + 737.9^2))
    //          (f^2 + 12194^2)),  A(f) = 20 log10 R_A(f) + 2.00 dB,
    // written as a sum of logarithms so that no power of f overflows.
    if (!(freqHz > 0.0) || !std::isfinite(freqHz))
        return kNoRank;
    const double f2 = freqHz * freqHz;
    const double weighted =
        20.0 * std::log10(12194.0 * 12194.0) + 80.0 * std::log10(freqHz) -
        20.0 * std::log10(f2 + 20.6 * 20.6) - 10.0 * std::log10(f2 + 107.7 * 107.7) -
        10.0 * std::log10(f2 + 737.9 * 737.9) - 20.0 * std::log10(f2 + 12194.0 * 12194.0) + 2.0;
    return std::isfinite(weighted) ? weighted : kNoRank;
}

double VoiceKeeperClient::rankOf(double freqHz, double levelDb,
                                 std::int64_t priority) const noexcept
{
    double rank = kNoRank;
    if (priority == kLowestFrequency)
        rank = -freqHz;
    else if (priority == kLoudestMagnitude)
        rank = levelDb;
    else if (priority == kLoudestPerceived)
        rank = levelDb + aWeightingDb(freqHz);
    // NaN ranks last, so that every order below stays a strict weak order.
    return std::isnan(rank) ? kNoRank : rank;
}

std::int64_t VoiceKeeperClient::pressureOf(std::int64_t trackId) const noexcept
{
    const auto it =
        std::lower_bound(mPressure.begin(), mPressure.end(), trackId,
                         [](const Pressure& p, std::int64_t id) { return p.trackId < id; });
    return it != mPressure.end() && it->trackId == trackId ? it->frames : 0;
}

void VoiceKeeperClient::process(const TarnoTensorViewList& inputs, TarnoTensorViewList& outputs,
                                TarnoContext& context)
{
    FallbackAllocator& allocator = context.allocator();
    auto& params = *mParams;

    const std::int64_t n = params.template get<kNumVoices>().value;
    const std::int64_t priority = params.template get<kPrioritisedVoices>();
    const double birthLowThreshold = params.template get<kBirthLowThreshold>();
    const double birthHighThreshold = params.template get<kBirthHighThreshold>();
    const std::int64_t minTrackLen = params.template get<kMinTrackLen>();
    const double trackMagRange = params.template get<kTrackMagRange>();
    const double trackFreqRange = params.template get<kTrackFreqRange>();
    const double trackProb = params.template get<kTrackProb>();
    const std::int64_t hold = params.template get<kHold>();
    const double marginDb = params.template get<kMargin>();
    const std::int64_t gap = params.template get<kGap>();
    const bool levelOrder = priority == kLoudestMagnitude || priority == kLoudestPerceived;
    mPriority = priority;

    if (n != mPreviousNumVoices)
    {
        mControlChannelsOutSize = n;
        init(n);
    }
    mPreviousNumVoices = n;

    // The frame's peaks, exactly as the allocator reads them.
    ScratchVector<SinePeak>& peaks = mFramePeaks;
    const double maxDb = voiceallocator::readFramePeaks(inputs, peaks);

    // Gaps are bridged by the tracker: a track that misses its peak is held
    // at its last frequency, fading, and goes on under its own number when a
    // peak within its reach comes back.
    mTracker.setGap(gap);
    mTracker.setGapFallDb(kGapFadeDb);
    mTracker.processFrame(peaks, maxDb, minTrackLen, birthLowThreshold, birthHighThreshold,
                          trackMagRange, trackFreqRange, trackProb, allocator);
    // Levels in dB, as the ranks are written in dB.
    mTracker.collectActiveLevels(mReport);

    // A release lasts one frame.
    for (VoicePeak& slot : mVoices)
        if (slot.state == toCode(VoiceState::Release))
            slot.state = toCode(VoiceState::Off);

    // The report by track number (the tracker lists tracks in birth order,
    // which is number order; sorted here in case that ever changes), each
    // entry with its rank and whether it is held over a gap.
    mRanked.clear();
    reserveWithHeadroom(mRanked, mTracker.tracks().size());
    for (const VoicePeak& entry : mReport)
    {
        Ranked ranked{entry, rankOf(entry.freq, entry.mag, priority), -1, false, false, false};
        // Held at the reported frame, with no later peak known: the frame
        // lies in the held frames at the end of the track's life so far (its
        // last `missed` frames before now, or before the frame it ended). A
        // held entry whose partial came back later is a bridge like any
        // other.
        const algorithm::SineTrack* track = trackOf(entry.trackId);
        const std::int64_t reportedFrame = mTracker.currentFrame() - minTrackLen;
        if (track != nullptr && track->missed > 0 &&
            reportedFrame >=
                (track->endFrame >= 0 ? track->endFrame : mTracker.currentFrame()) - track->missed)
        {
            ranked.held = true;
            ranked.rank = rankOf(track->heard.freq, track->heard.logMag, priority);
        }
        mRanked.push_back(ranked);
    }
    const auto byTrack = [](const Ranked& a, const Ranked& b)
    { return a.voice.trackId < b.voice.trackId; };
    if (!std::is_sorted(mRanked.begin(), mRanked.end(), byTrack))
        std::sort(mRanked.begin(), mRanked.end(), byTrack);

    // Sounding slots whose track goes on keep it. A slot whose track ended,
    // or is held over a gap, is an orphan: it passes to a track of the same
    // pitch that has no voice, when there is one, and is released otherwise.
    mKeptActive.clear();
    mOrphans.clear();
    for (const std::int64_t v : mActiveVoices)
    {
        const std::int64_t trackId = mVoices[static_cast<std::size_t>(v)].trackId;
        const auto match =
            std::lower_bound(mRanked.begin(), mRanked.end(), trackId,
                             [](const Ranked& r, std::int64_t id) { return r.voice.trackId < id; });
        if (match != mRanked.end() && match->voice.trackId == trackId && match->slot < 0)
        {
            match->slot = v;
            mKeptActive.push_back(v);
            if (match->held)
                mOrphans.push_back(Orphan{v, static_cast<std::size_t>(match - mRanked.begin())});
        }
        else
        {
            mOrphans.push_back(Orphan{v, kNoEntry});
        }
    }
    mActiveVoices.swap(mKeptActive);
    const bool bridging = gap > 0;
    handOver(bridging, hold > 1, trackFreqRange, trackMagRange);
    if (bridging)
        followTwins();

    // Every reported track in priority order.
    std::sort(mRanked.begin(), mRanked.end(),
              [](const Ranked& a, const Ranked& b)
              { return a.rank != b.rank ? a.rank > b.rank : a.voice.trackId < b.voice.trackId; });
    // While tracks wait for voices, a track within a quarter tone of a
    // sounding one, or of a better contender, is taken for the same partial
    // split in two by the analysis (which is what two peaks that close
    // nearly always are on real sound): it gets no voice of its own, so that
    // two voices never follow one partial and all but one end where the
    // peaks join again.
    if (bridging)
    {
        const auto waiting = static_cast<std::size_t>(std::count_if(
            mRanked.begin(), mRanked.end(), [](const Ranked& r) { return r.slot < 0 && !r.held; }));
        if (waiting > mFreeVoices.size())
            markTwins();
    }
    // The voice cut: the tracks that sit on a slot, weakest first: held
    // tracks, then the others by rank (the younger of two equal ones counts
    // as weaker). A held track stands at its partial's last real level, not
    // the faded one, so that a dropout keeps its place against contenders
    // of its own loudness.
    mSitting.clear();
    for (std::size_t i = 0; i < mRanked.size(); ++i)
        if (mRanked[i].slot >= 0)
            mSitting.push_back(Sitting{mRanked[i].rank, mRanked[i].voice.trackId, i});
    // Held voices, which sound no partial of the input, go first.
    std::sort(mSitting.begin(), mSitting.end(),
              [this](const Sitting& a, const Sitting& b)
              {
                  const bool heldA = mRanked[a.ranked].held;
                  const bool heldB = mRanked[b.ranked].held;
                  if (heldA != heldB)
                      return heldA;
                  return a.rank != b.rank ? a.rank < b.rank : a.trackId > b.trackId;
              });

    // Contenders in priority order: free slots go at once; then the j-th
    // contender presses on the j-th weakest sitting track and takes its voice
    // after hold consecutive frames ahead of it by the margin. A held track
    // is not heard going on: in the level orders a contender louder than
    // its partial was by the margin takes its voice at once, so that a faint
    // onset peak does not hold back the note that follows. The frequency
    // order has no margin to tell a real contender from a passing peak, so
    // there a held track keeps its voice for its gap.
    mAdmitted.clear();
    mNextPressure.clear();
    std::size_t cut = 0;
    for (std::size_t i = 0; i < mRanked.size(); ++i)
    {
        // A held track without a voice is no contender: nothing of it sounds.
        const Ranked& contender = mRanked[i];
        if (contender.slot >= 0 || contender.held)
            continue;
        if (contender.twin)
            continue;
        if (!mFreeVoices.empty())
        {
            // The first free slot on which this start is no flip; with none,
            // the contender waits a frame.
            std::size_t free = 0;
            while (free < mFreeVoices.size() && wouldFlip(mFreeVoices[free], contender.voice.freq))
                ++free;
            if (free < mFreeVoices.size())
            {
                mAdmitted.push_back(Admission{i, mFreeVoices[free], true});
                mFreeVoices.erase(free);
            }
            continue;
        }
        if (cut >= mSitting.size())
            break;
        const Sitting& sitting = mSitting[cut];
        const double needed = sitting.rank + (levelOrder ? marginDb : 0.0);
        if (!(contender.rank > needed))
            break;
        Ranked& incumbent = mRanked[sitting.ranked];
        const std::int64_t frames = pressureOf(contender.voice.trackId) + 1;
        const bool onset = levelOrder && contender.rank > sitting.rank + kOnsetLeadDb;
        if (((incumbent.held && levelOrder) || onset || frames >= hold) &&
            !wouldFlip(incumbent.slot, contender.voice.freq))
        {
            mAdmitted.push_back(Admission{i, incumbent.slot, false});
            incumbent.slot = -1;
        }
        else
        {
            mNextPressure.push_back(Pressure{contender.voice.trackId, frames});
        }
        ++cut;
    }
    std::sort(mNextPressure.begin(), mNextPressure.end(),
              [](const Pressure& a, const Pressure& b) { return a.trackId < b.trackId; });
    mPressure.swap(mNextPressure);

    for (const Ranked& entry : mRanked)
        if (entry.slot >= 0)
        {
            if (entry.restart)
                startVoice(entry.slot, entry, true);
            else
                continueVoice(entry.slot, entry);
        }
    for (const Admission& admitted : mAdmitted)
    {
        const auto v = static_cast<std::size_t>(admitted.slot);
        // A slot that sounded, or was released, in the last frame restarts.
        const bool retrigger = !admitted.wasFree || mVoices[v].state == toCode(VoiceState::Release);
        if (admitted.wasFree)
            mActiveVoices.push_back(admitted.slot);
        startVoice(admitted.slot, mRanked[admitted.ranked], retrigger);
    }
    if (mHangingCount > 0)
    {
        // The slots still free are those no start took.
        for (std::size_t i = 0; i < mFreeVoices.size(); ++i)
        {
            const auto v = static_cast<std::size_t>(mFreeVoices[i]);
            if (mHanging[v] != 0)
                mVoices[v].state = toCode(VoiceState::Release);
        }
        std::fill(mHanging.begin(), mHanging.end(), std::uint8_t{0});
        mHangingCount = 0;
    }

    if (outputs.size() >= 3)
    {
        const auto slotCount = static_cast<std::int64_t>(mVoices.size());
        for (std::size_t k = 0; k < 3; ++k)
        {
            auto& out = outputs[k];
            const std::int64_t writable = std::min({n, slotCount, out.size()});
            for (std::int64_t i = 0; i < writable; ++i)
            {
                const VoicePeak& slot = mVoices[static_cast<std::size_t>(i)];
                out[i] = k == 0 ? slot.freq : k == 1 ? slot.mag : static_cast<double>(slot.state);
            }
        }
    }

    mTracker.prune();
}

const algorithm::SineTrack* VoiceKeeperClient::trackOf(std::int64_t trackId) const noexcept
{
    const auto& tracks = mTracker.tracks();
    const auto it = std::lower_bound(tracks.begin(), tracks.end(), trackId,
                                     [](const algorithm::SineTrack& t, std::int64_t id)
                                     { return t.trackId < id; });
    return it != tracks.end() && it->trackId == trackId ? &*it : nullptr;
}

void VoiceKeeperClient::continueVoice(std::int64_t slot, const Ranked& entry)
{
    VoicePeak& voice = mVoices[static_cast<std::size_t>(slot)];
    voice = entry.voice;
    voice.mag = PartialTracking::magnitudeOfLevel(entry.voice.mag);
    voice.state = toCode(VoiceState::Sustain);
}

void VoiceKeeperClient::startVoice(std::int64_t slot, const Ranked& entry, bool retrigger)
{
    VoicePeak& voice = mVoices[static_cast<std::size_t>(slot)];
    SlotStart& start = mStarts[static_cast<std::size_t>(slot)];
    start.frame = mTracker.currentFrame();
    start.fromHz = retrigger ? voice.freq : 0.0;
    continueVoice(slot, entry);
    voice.state = toCode(retrigger ? VoiceState::Retrigger : VoiceState::Attack);
}

void VoiceKeeperClient::followTwins()
{
    // mHeirs lists the tracks that had no voice before the hand-over, by
    // frequency; the nearest one below and above each voice that still has
    // none is its candidate.
    for (Ranked& sitting : mRanked)
    {
        if (sitting.slot < 0 || sitting.held || sitting.restart)
            continue;
        const auto above = std::lower_bound(mHeirs.begin(), mHeirs.end(), sitting.voice.freq,
                                            [this](std::size_t i, double hz)
                                            { return mRanked[i].voice.freq < hz; });
        Ranked* twin = nullptr;
        for (auto it : {above, above == mHeirs.begin() ? mHeirs.end() : above - 1})
        {
            if (it == mHeirs.end())
                continue;
            Ranked& candidate = mRanked[*it];
            if (candidate.slot < 0 &&
                centsApart(candidate.voice.freq, sitting.voice.freq) < kSamePitchCents &&
                candidate.voice.mag > sitting.voice.mag &&
                (twin == nullptr || candidate.voice.mag > twin->voice.mag))
                twin = &candidate;
        }
        if (twin != nullptr)
        {
            twin->slot = sitting.slot;
            twin->rank = std::max(twin->rank, sitting.rank);
            sitting.slot = -1;
        }
    }
}

void VoiceKeeperClient::markTwins()
{
    // Every track that sounds (but held ones) or contends, by frequency. A
    // contender is a twin when within a quarter tone there is a sounding
    // track or a contender ahead of it in priority order: mRanked is in that
    // order, so an index is its place, and a sounding track counts as
    // ahead of every contender. Two passes, one looking down and one
    // looking up, each with a sliding minimum over the places in reach.
    mByFreq.clear();
    reserveWithHeadroom(mByFreq, mRanked.size());
    reserveWithHeadroom(mWindow, mRanked.size());
    for (std::size_t i = 0; i < mRanked.size(); ++i)
        if (!mRanked[i].held && mRanked[i].voice.freq > 0.0)
            mByFreq.push_back(i);
    std::sort(mByFreq.begin(), mByFreq.end(),
              [this](std::size_t a, std::size_t b)
              { return mRanked[a].voice.freq < mRanked[b].voice.freq; });
    const auto place = [this](std::size_t i)
    { return mRanked[i].slot >= 0 ? std::int64_t{-1} : static_cast<std::int64_t>(i); };
    const auto pass = [&](auto begin, auto end)
    {
        mWindow.clear();
        std::size_t head = 0; // mWindow[head..] is the window, best first
        for (auto it = begin; it != end; ++it)
        {
            const std::size_t i = *it;
            while (head < mWindow.size() && !(centsApart(mRanked[mWindow[head]].voice.freq,
                                                         mRanked[i].voice.freq) < kSamePitchCents))
                ++head;
            if (mRanked[i].slot < 0 && head < mWindow.size() && place(mWindow[head]) < place(i))
                mRanked[i].twin = true;
            while (mWindow.size() > head && place(mWindow.back()) >= place(i))
                mWindow.pop_back();
            mWindow.push_back(i);
        }
    };
    pass(mByFreq.begin(), mByFreq.end());
    pass(mByFreq.rbegin(), mByFreq.rend());
}

bool VoiceKeeperClient::wouldFlip(std::int64_t slot, double freqHz) const noexcept
{
    const SlotStart& start = mStarts[static_cast<std::size_t>(slot)];
    return mNoFlips && start.frame == mTracker.currentFrame() - 1 &&
           centsApart(start.fromHz, freqHz) < kSamePitchCents;
}

void VoiceKeeperClient::handOver(bool bridging, bool noFlips, double trackFreqRange,
                                 double trackMagRange)
{
    mNoFlips = noFlips;
    // The tracks without a voice that may take one, by frequency.
    mHeirs.clear();
    reserveWithHeadroom(mHeirs, mRanked.size());
    for (std::size_t i = 0; i < mRanked.size(); ++i)
        if (mRanked[i].slot < 0 && !mRanked[i].held && mRanked[i].voice.freq > 0.0)
            mHeirs.push_back(i);
    std::sort(mHeirs.begin(), mHeirs.end(),
              [this](std::size_t a, std::size_t b)
              { return mRanked[a].voice.freq < mRanked[b].voice.freq; });

    for (const Orphan& orphan : mOrphans)
    {
        if (!bridging)
        {
            if (orphan.ranked == kNoEntry)
            {
                mVoices[static_cast<std::size_t>(orphan.slot)].state = toCode(VoiceState::Release);
                mFreeVoices.push_back(orphan.slot);
            }
            continue;
        }
        VoicePeak& voice = mVoices[static_cast<std::size_t>(orphan.slot)];
        // The nearest heir below and above the voice's frequency.
        const auto above = std::lower_bound(mHeirs.begin(), mHeirs.end(), voice.freq,
                                            [this](std::size_t i, double hz)
                                            { return mRanked[i].voice.freq < hz; });
        auto best = mHeirs.end();
        double bestCents = kSamePitchCents;
        for (auto it : {above, above == mHeirs.begin() ? mHeirs.end() : above - 1})
        {
            if (it == mHeirs.end() || mRanked[*it].slot >= 0)
                continue;
            const double heirHz = mRanked[*it].voice.freq;
            const double cents = centsApart(heirHz, voice.freq);
            if (cents < bestCents && std::abs(heirHz - voice.freq) <= trackFreqRange)
            {
                bestCents = cents;
                best = it;
            }
        }
        // A heir far louder than the voice was is a new attack at its pitch.
        const bool attack =
            best != mHeirs.end() &&
            mRanked[*best].voice.mag > algorithm::levelOfMagnitude(voice.mag) + trackMagRange;
        if (best != mHeirs.end() && !(attack && wouldFlip(orphan.slot, mRanked[*best].voice.freq)))
        {
            // The heir keeps the voice's standing for this frame's cut.
            Ranked& heir = mRanked[*best];
            if (orphan.ranked != kNoEntry)
            {
                Ranked& held = mRanked[orphan.ranked];
                held.slot = -1; // the held track keeps no voice
                heir.rank = std::max(heir.rank, held.rank);
            }
            else
            {
                mActiveVoices.push_back(orphan.slot);
                heir.rank =
                    std::max(heir.rank,
                             rankOf(voice.freq, algorithm::levelOfMagnitude(voice.mag), mPriority));
            }
            heir.slot = orphan.slot;
            heir.restart = attack;
            continue;
        }
        if (orphan.ranked == kNoEntry)
        {
            voice.state = toCode(VoiceState::Release);
            mFreeVoices.push_back(orphan.slot);
        }
    }
}

void VoiceKeeperClient::init(std::int64_t n)
{
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(n, 0));
    // Every request first, so that a failed one leaves the slots as they
    // were. Each of these holds at most one entry per slot: a slot sounds or
    // is free, a sitting track, an orphan, an admission and a pressing
    // contender each stand for one slot.
    mFreeVoices.reserve(count);
    mActiveVoices.reserve(count);
    mKeptActive.reserve(count);
    mVoices.reserve(count);
    mStarts.reserve(count);
    mSitting.reserve(count);
    mPressure.reserve(count);
    mNextPressure.reserve(count);
    mAdmitted.reserve(count);
    mOrphans.reserve(count);
    mHanging.reserve(count);

    mActiveVoices.clear();
    mFreeVoices.reset(count);
    for (std::size_t v = 0; v < count; ++v)
        mFreeVoices.push_back(static_cast<std::int64_t>(v));
    mVoices.resize(count, VoicePeak{0.0, 0.0, 0, 0});
    mStarts.assign(count, SlotStart{});
    mPressure.clear();
    mHanging.assign(count, 0);
    mHangingCount = 0;
    for (std::size_t v = 0; v < count; ++v)
    {
        const std::int32_t state = mVoices[v].state;
        if (state != toCode(VoiceState::Off) && state != toCode(VoiceState::Release))
        {
            mHanging[v] = 1;
            ++mHangingCount;
        }
    }
}

MessageResult<void> VoiceKeeperClient::clear()
{
    init(mParams->template get<kNumVoices>().value);
    return {};
}

} // namespace tarno::client::voicekeeper
