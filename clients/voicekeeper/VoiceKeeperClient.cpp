#include "clients/voicekeeper/VoiceKeeperClient.hpp"

#include "algorithms/MatchTypes.hpp"
#include "clients/common/PitchDistance.hpp"
#include "clients/common/VoiceState.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarno::client::voicekeeper
{

using algorithm::PartialTracking;
using algorithm::reserveWithHeadroom;
using algorithm::VoicePeak;

namespace
{

constexpr double kNoRank = -std::numeric_limits<double>::infinity();

} // namespace

VoiceKeeperClient::VoiceKeeperClient(ParamSetViewType& params, TarnoContext& context)
    : VoiceClientBase(params.template get<kNumVoices>(), context.allocator()), mParams(&params),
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
      mHeardDb(ScratchAllocator<double>(context.allocator())),
      mPeaksByFreq(ScratchAllocator<algorithm::SinePeak>(context.allocator()))
{
}

std::int64_t VoiceKeeperClient::delayFrames(const ParamSetViewType& params) noexcept
{
    return std::max<std::int64_t>(params.template get<kMinTrackLen>() - 1, 0);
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
        rank = levelDb + mLoudness.weightDb(freqHz);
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
    auto& params = *mParams;
    const VoiceSettings settings = voiceallocator::readVoiceSettings(params);
    KeeperSettings keeper;
    keeper.hold = params.template get<kHold>();
    keeper.marginDb = params.template get<kMargin>();
    keeper.gap = params.template get<kGap>();
    keeper.levelOrder =
        settings.priority == kLoudestMagnitude || settings.priority == kLoudestPerceived;
    mPriority = settings.priority;
    const double phon = params.template get<kPhon>();
    if (phon != mLoudness.level())
        mLoudness.setLevel(phon);
    mNoFlips = keeper.hold > 1;
    mReachHz = settings.trackFreqRange;
    mPeaksSorted = false;
    mBank.followVoiceCount(settings.numVoices, [this](std::int64_t count) { init(count); });

    // Gaps are bridged by the tracker: a track that misses its peak is held
    // at its last frequency, fading, and goes on under its own number when a
    // peak within its reach comes back. Levels in dB, as the ranks are
    // written in dB.
    const ScratchVector<VoicePeak>& report =
        mBank.trackFrame(inputs, settings, keeper.gap, context.allocator(), false);
    mBank.endReleases();

    const bool bridging = keeper.gap > 0;
    rankReport(report, settings.minTrackLen);
    keepOrOrphanSlots();
    handOver(bridging, settings.trackFreqRange, settings.trackMagRange);
    if (bridging)
        followTwins();
    // The two sorts stay in this function: the compiler makes code of them
    // here several times cheaper than within a step of their own.
    //
    // Every reported track in priority order (track numbers are unique, so
    // the order is total).
    std::sort(mRanked.begin(), mRanked.end(),
              [](const Ranked& a, const Ranked& b)
              { return a.rank != b.rank ? a.rank > b.rank : a.voice.trackId < b.voice.trackId; });
    if (bridging)
        markTwinsWhileCrowded();
    listSitting();
    // The voice cut, weakest first: held tracks, which sound no partial of
    // the input, then the others by rank (the younger of two equal ones
    // counts as weaker).
    std::sort(mSitting.begin(), mSitting.end(),
              [this](const Sitting& a, const Sitting& b)
              {
                  const bool heldA = mRanked[a.ranked].held;
                  const bool heldB = mRanked[b.ranked].held;
                  if (heldA != heldB)
                      return heldA;
                  return a.rank != b.rank ? a.rank < b.rank : a.trackId > b.trackId;
              });
    admitContenders(keeper);
    showVoices();
    mBank.releaseHanging();
    mBank.writeOutputs(outputs, settings.numVoices);
}

void VoiceKeeperClient::rankReport(const ScratchVector<VoicePeak>& report, std::int64_t minTrackLen)
{
    // The tracker lists tracks in birth order, which is number order; they
    // are sorted here in case that ever changes.
    const PartialTracking& tracker = mBank.tracker();
    mRanked.clear();
    reserveWithHeadroom(mRanked, tracker.tracks().size());
    for (const VoicePeak& entry : report)
    {
        Ranked ranked{entry, rankOf(entry.freq, entry.mag, mPriority), -1, false, 0, false, false,
                      0};
        // Held at the reported frame, with no later peak known: the frame
        // lies in the held frames at the end of the track's life so far (its
        // last `missed` frames before now, or before the frame it ended). A
        // held entry whose partial came back later is a bridge like any
        // other.
        const algorithm::SineTrack* track = trackOf(entry.trackId);
        const std::int64_t reportedFrame = tracker.currentFrame() - minTrackLen;
        if (track != nullptr)
            ranked.age = reportedFrame - track->startFrame;
        const std::int64_t heldFrom =
            track == nullptr
                ? 0
                : (track->endFrame >= 0 ? track->endFrame : tracker.currentFrame()) - track->missed;
        if (track != nullptr && track->missed > 0 && reportedFrame >= heldFrom)
        {
            ranked.held = true;
            ranked.heldFrames = reportedFrame - heldFrom + 1;
            ranked.rank = rankOf(track->heard.freq, track->heard.logMag, mPriority);
        }
        mRanked.push_back(ranked);
    }
    const auto byTrack = [](const Ranked& a, const Ranked& b)
    { return a.voice.trackId < b.voice.trackId; };
    if (!std::is_sorted(mRanked.begin(), mRanked.end(), byTrack))
        std::sort(mRanked.begin(), mRanked.end(), byTrack);
}

void VoiceKeeperClient::keepOrOrphanSlots()
{
    // A slot whose track ended, or is held over a gap, is an orphan: it
    // passes to a track of the same pitch that has no voice, when there is
    // one, and is released otherwise.
    const ScratchVector<VoicePeak>& slots = mBank.slots();
    ScratchVector<std::int64_t>& active = mBank.activeVoices();
    mKeptActive.clear();
    mOrphans.clear();
    for (const std::int64_t v : active)
    {
        const std::int64_t trackId = slots[static_cast<std::size_t>(v)].trackId;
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
    active.swap(mKeptActive);
}

void VoiceKeeperClient::markTwinsWhileCrowded()
{
    // While tracks wait for voices, a track within a quarter tone of a
    // sounding one, or of a better contender, is taken for the same partial
    // split in two by the analysis (which is what two peaks that close
    // nearly always are on real sound): it gets no voice of its own, so that
    // two voices never follow one partial and all but one end where the
    // peaks join again.
    const auto waiting = static_cast<std::size_t>(std::count_if(
        mRanked.begin(), mRanked.end(), [](const Ranked& r) { return r.slot < 0 && !r.held; }));
    if (waiting > mBank.freeVoices().size())
        markTwins();
}

void VoiceKeeperClient::listSitting()
{
    // A held track stands at the level its voice shows (heldLevelDb): its
    // partial's last real level while a peak could hide the partial, faded
    // where none could. Against contenders more than kHeldFadedBandDb below
    // the frame's loudest track it stands at that last level all the same
    // (admitContenders), so that a quiet passing peak does not take the
    // voice of a partial that may come back.
    mSitting.clear();
    for (std::size_t i = 0; i < mRanked.size(); ++i)
        if (mRanked[i].slot >= 0)
        {
            const Ranked& entry = mRanked[i];
            double rank = entry.rank;
            const algorithm::SineTrack* track = entry.held && mPriority != kLowestFrequency
                                                    ? trackOf(entry.voice.trackId)
                                                    : nullptr;
            if (track != nullptr)
            {
                const double shownDb = heldLevelDb(entry);
                if (shownDb < track->heard.logMag)
                    rank = rankOf(track->heard.freq, shownDb, mPriority);
            }
            mSitting.push_back(Sitting{rank, entry.voice.trackId, i});
        }
}

void VoiceKeeperClient::admitContenders(const KeeperSettings& keeper)
{
    // Contenders in priority order: free slots go at once; then the j-th
    // contender presses on the j-th weakest sitting track and takes its voice
    // when it is ahead of it by the margin (see marginFor): at once within
    // kLoudBandDb of the frame's loudest track, as an onset, or in its
    // track's first frame (a new partial), and after hold consecutive
    // frames ahead below that band. Between a settled contender (its track
    // kSettledFrames old or more) and a sounding track that is not held,
    // the margin is kSettledMarginShare larger and the band of contenders
    // that take a voice at once only kSettledBandDb deep: a swap between two
    // partials that both go on adds least and churns as much. A held track,
    // faded where no peak could hide its partial, stands at that faded
    // level against contenders within kHeldFadedBandDb of the loudest track
    // (see listSitting), at its partial's last level otherwise. It is not
    // heard going on: in the level orders a contender louder than its
    // partial was by the margin takes its voice at once, so that a faint
    // onset peak does not hold back the note that follows. The frequency
    // order has no margin to tell a real contender from a passing peak, so
    // there every contender waits hold frames and a held track keeps its
    // voice for its gap.
    SlotQueue& free = mBank.freeVoices();
    mAdmitted.clear();
    mNextPressure.clear();
    // mRanked is in priority order: the first track that sounds in the
    // input is the frame's loudest.
    double loudestRank = kNoRank;
    for (const Ranked& entry : mRanked)
        if (!entry.held)
        {
            loudestRank = entry.rank;
            break;
        }
    std::size_t cut = 0;
    for (std::size_t i = 0; i < mRanked.size(); ++i)
    {
        // A held track without a voice is no contender: nothing of it sounds.
        const Ranked& contender = mRanked[i];
        if (contender.slot >= 0 || contender.held)
            continue;
        if (contender.twin)
            continue;
        if (!free.empty())
        {
            // The first free slot on which this start is no flip; with none,
            // the contender waits a frame.
            std::size_t slot = 0;
            while (slot < free.size() && wouldFlip(free[slot], contender.voice.freq))
                ++slot;
            if (slot < free.size())
            {
                mAdmitted.push_back(Admission{i, free[slot], true});
                free.erase(slot);
            }
            continue;
        }
        if (cut >= mSitting.size())
            break;
        const Sitting& sitting = mSitting[cut];
        // Contenders come weakest last and sitting tracks strongest last,
        // so once one falls short every later one does.
        const double depthDb = loudestRank - contender.rank;
        const double marginDb = keeper.levelOrder ? marginFor(depthDb, keeper.marginDb) : 0.0;
        Ranked& incumbent = mRanked[sitting.ranked];
        const double sittingRank =
            incumbent.held && depthDb > kHeldFadedBandDb ? incumbent.rank : sitting.rank;
        if (!(contender.rank > sittingRank + marginDb))
            break;
        // Short of the settled margin, the contender lets the next one press
        // on this place (it may be settled no longer, or face a held track).
        const bool settled = contender.age >= kSettledFrames && !incumbent.held;
        if (settled && !(contender.rank > sittingRank + marginDb * (1.0 + kSettledMarginShare)))
            continue;
        const std::int64_t frames = pressureOf(contender.voice.trackId) + 1;
        const bool atOnce =
            keeper.levelOrder &&
            (incumbent.held || depthDb <= (settled ? kSettledBandDb : kLoudBandDb) ||
             contender.age == 0 ||
             contender.rank > sittingRank + kOnsetLeadDb + (marginDb - keeper.marginDb));
        if ((atOnce || frames >= keeper.hold) && !wouldFlip(incumbent.slot, contender.voice.freq))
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
}

double VoiceKeeperClient::marginFor(double depthDb, double marginDb) noexcept
{
    // margin (1 + (depth - kLoudBandDb) / kQuietMarginGrowthDb) below the
    // band: with no margin there is none anywhere, as in the allocator.
    return depthDb > kLoudBandDb ? marginDb * (1.0 + (depthDb - kLoudBandDb) / kQuietMarginGrowthDb)
                                 : marginDb;
}

void VoiceKeeperClient::showVoices()
{
    for (const Ranked& entry : mRanked)
        if (entry.slot >= 0)
        {
            if (entry.restart)
                startVoice(entry.slot, entry, true);
            else
                continueVoice(entry.slot, entry);
        }
    const ScratchVector<VoicePeak>& slots = mBank.slots();
    for (const Admission& admitted : mAdmitted)
    {
        const auto v = static_cast<std::size_t>(admitted.slot);
        // A slot that sounded, or was released, in the last frame restarts.
        const bool retrigger = !admitted.wasFree || slots[v].state == toCode(VoiceState::Release);
        if (admitted.wasFree)
            mBank.activeVoices().push_back(admitted.slot);
        startVoice(admitted.slot, mRanked[admitted.ranked], retrigger);
    }
}

const algorithm::SineTrack* VoiceKeeperClient::trackOf(std::int64_t trackId) const noexcept
{
    const auto& tracks = mBank.tracker().tracks();
    const auto it = std::lower_bound(tracks.begin(), tracks.end(), trackId,
                                     [](const algorithm::SineTrack& t, std::int64_t id)
                                     { return t.trackId < id; });
    return it != tracks.end() && it->trackId == trackId ? &*it : nullptr;
}

void VoiceKeeperClient::continueVoice(std::int64_t slot, const Ranked& entry)
{
    VoicePeak& voice = mBank.slots()[static_cast<std::size_t>(slot)];
    voice = entry.voice;
    double levelDb = entry.voice.mag;
    if (entry.held)
        levelDb = heldLevelDb(entry);
    else
        mHeardDb[static_cast<std::size_t>(slot)] = levelDb;
    voice.mag = PartialTracking::magnitudeOfLevel(levelDb);
    voice.state = toCode(VoiceState::Sustain);
}

double VoiceKeeperClient::heldLevelDb(const Ranked& entry)
{
    // A partial that stopped giving peaks of its own while one as loud lies
    // within the tracker's reach of it is most likely still there, under
    // that peak (two partials crossing, a stronger track taking its peak):
    // its voice goes on at its level. With no such peak it has most likely
    // ended, and its voice fades fast, so that a gap costs almost nothing
    // when the partial does not come back. The peaks are those of the
    // current frame, also when the report lags it.
    const algorithm::SineTrack* track = trackOf(entry.voice.trackId);
    if (track == nullptr)
        return entry.voice.mag;
    const double heardDb = track->heard.logMag;
    const double freqHz = track->heard.freq;
    if (!mPeaksSorted)
    {
        const ScratchVector<algorithm::SinePeak>& peaks = mBank.framePeaks();
        mPeaksByFreq.clear();
        reserveWithHeadroom(mPeaksByFreq, peaks.size());
        mPeaksByFreq.insert(mPeaksByFreq.end(), peaks.begin(), peaks.end());
        std::sort(mPeaksByFreq.begin(), mPeaksByFreq.end(),
                  [](const algorithm::SinePeak& a, const algorithm::SinePeak& b)
                  { return a.freq < b.freq; });
        mPeaksSorted = true;
    }
    // Within the reach in Hz, or a quarter tone where that is wider.
    const double reachHz = std::max(mReachHz, freqHz * (std::exp2(kSamePitchCents / 1200.0) - 1.0));
    const auto from =
        std::lower_bound(mPeaksByFreq.begin(), mPeaksByFreq.end(), freqHz - reachHz,
                         [](const algorithm::SinePeak& p, double hz) { return p.freq < hz; });
    for (auto it = from; it != mPeaksByFreq.end() && it->freq <= freqHz + reachHz; ++it)
        if (it->logMag >= heardDb - kHiddenBelowDb)
            return heardDb;
    return heardDb - kHeldFallDb * static_cast<double>(entry.heldFrames);
}

void VoiceKeeperClient::startVoice(std::int64_t slot, const Ranked& entry, bool retrigger)
{
    VoicePeak& voice = mBank.slots()[static_cast<std::size_t>(slot)];
    SlotStart& start = mStarts[static_cast<std::size_t>(slot)];
    start.frame = mBank.tracker().currentFrame();
    // The pitch the slot leaves: also that of a slot a clear or a new voice
    // count freed while it sounded, where the start shows as an attack, so
    // that the slot does not flip back to it in the next frame either.
    const bool leaves = retrigger || (voice.state != toCode(VoiceState::Off) &&
                                      voice.state != toCode(VoiceState::Release));
    start.fromHz = leaves ? voice.freq : 0.0;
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
    return mNoFlips && start.frame == mBank.tracker().currentFrame() - 1 &&
           centsApart(start.fromHz, freqHz) < kSamePitchCents;
}

void VoiceKeeperClient::handOver(bool bridging, double trackFreqRange, double trackMagRange)
{
    ScratchVector<VoicePeak>& slots = mBank.slots();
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
                mBank.release(orphan.slot);
            continue;
        }
        VoicePeak& voice = slots[static_cast<std::size_t>(orphan.slot)];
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
        const bool attack = best != mHeirs.end() &&
                            mRanked[*best].voice.mag >
                                mHeardDb[static_cast<std::size_t>(orphan.slot)] + trackMagRange;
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
                mBank.activeVoices().push_back(orphan.slot);
                heir.rank = std::max(
                    heir.rank,
                    rankOf(voice.freq, mHeardDb[static_cast<std::size_t>(orphan.slot)], mPriority));
            }
            heir.slot = orphan.slot;
            heir.restart = attack;
            continue;
        }
        if (orphan.ranked == kNoEntry)
            mBank.release(orphan.slot);
    }
}

void VoiceKeeperClient::init(std::int64_t n)
{
    const std::size_t count = VoiceBank::slotCount(n);
    // Every request first, so that a failed one leaves the slots as they
    // were. Each of these holds at most one entry per slot: a slot sounds or
    // is free, a sitting track, an orphan, an admission and a pressing
    // contender each stand for one slot.
    mBank.reserve(count);
    mKeptActive.reserve(count);
    mStarts.reserve(count);
    mHeardDb.reserve(count);
    mSitting.reserve(count);
    mPressure.reserve(count);
    mNextPressure.reserve(count);
    mAdmitted.reserve(count);
    mOrphans.reserve(count);

    mBank.reset(count);
    mStarts.assign(count, SlotStart{});
    mHeardDb.assign(count, VoiceBank::kMinMaxDb);
    mPressure.clear();
}

MessageResult<void> VoiceKeeperClient::clear()
{
    init(mParams->template get<kNumVoices>().value);
    return {};
}

} // namespace tarno::client::voicekeeper
