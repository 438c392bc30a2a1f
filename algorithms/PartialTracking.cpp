#include "algorithms/PartialTracking.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tarno::algorithm
{

PartialTracking::PartialTracking(FallbackAllocator& allocator)
    : PartialTracking(allocator, kRetainedHistoryFrames)
{
}

PartialTracking::PartialTracking(FallbackAllocator& allocator, std::int64_t retainedHistoryFrames)
    : mAllocator(&allocator),
      mRetainedHistoryFrames(retainedHistoryFrames < 1 ? 1 : retainedHistoryFrames),
      mTracks(ScratchAllocator<SineTrack>(allocator)), mMatching(allocator),
      mTrackEnds(ScratchAllocator<SinePeak>(allocator)),
      mActiveTracks(ScratchAllocator<std::size_t>(allocator)),
      mAccepted(ScratchAllocator<MatchPair>(allocator)),
      mTracksByFreq(ScratchAllocator<std::size_t>(allocator)),
      mPeakSlots(ScratchAllocator<std::size_t>(allocator)), mHistoryPool(allocator)
{
}

// Defined ahead of the walks that report, so that they inline it.
inline void PartialTracking::reportTrack(const SineTrack& track, std::int64_t frame,
                                         ScratchVector<VoicePeak>& report,
                                         bool linearMagnitudes) const
{
    if (frame < track.startFrame)
    {
        return; // too young
    }
    if (track.endFrame >= 0 &&
        (track.endFrame <= frame || track.endFrame - track.startFrame < mMinTrackLength))
    {
        return; // its life is over at that frame, or it was too short
    }
    std::int64_t index = frame - track.startFrame;
    // Only a minTrackLength < 1, which the caller must not pass, reads
    // past the newest peak; report nothing for it.
    if (index >= track.peaks.size())
    {
        return;
    }
    // Only a minTrackLength raised beyond the retained window reads a
    // trimmed entry; the oldest one held stands in for it until the reads
    // are inside the window again.
    index = std::max(index, track.peaks.firstRetained());
    const SinePeak peak = track.peaks[index];
    // Field by field, for the reason given in assignGreedy.
    VoicePeak& entry = report.emplace_back();
    entry.freq = peak.freq;
    entry.mag = linearMagnitudes ? magnitudeOfLevel(peak.logMag) : peak.logMag;
    entry.trackId = track.trackId;
    entry.state = 1;
}

void PartialTracking::processFrame(ScratchVector<SinePeak>& peaks, double maxDb,
                                   std::int64_t minTrackLength, double birthLowThreshold,
                                   double birthHighThreshold, double magRange, double freqRange,
                                   double matchProb, FallbackAllocator& allocator)
{
    storeParameters(minTrackLength, birthLowThreshold, birthHighThreshold, magRange, freqRange,
                    matchProb);
    assignGreedy(peaks, maxDb, allocator);
    ++mCurrentFrame;
}

void PartialTracking::processFrameAndReport(ScratchVector<SinePeak>& peaks, double maxDb,
                                            std::int64_t minTrackLength, double birthLowThreshold,
                                            double birthHighThreshold, double magRange,
                                            double freqRange, double matchProb,
                                            FallbackAllocator& allocator,
                                            ScratchVector<VoicePeak>& report, bool linearMagnitudes)
{
    storeParameters(minTrackLength, birthLowThreshold, birthHighThreshold, magRange, freqRange,
                    matchProb);
    matchAndBirths(peaks, maxDb, allocator);
    const std::int64_t matchedFrame = mCurrentFrame++;

    // Each track's death, report entry and pruning read only its own state,
    // so one walk does what deaths, collectReport and prune do in turn.
    report.clear();
    const std::int64_t reportFrame = mCurrentFrame - mMinTrackLength;
    if (reportFrame >= 0 && !mTracks.empty())
    {
        reserveWithHeadroom(report, mTracks.size());
    }
    // Nothing in the walk adds or removes tracks.
    SineTrack* const tracks = mTracks.data();
    const std::size_t trackCount = mTracks.size();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < trackCount; ++i)
    {
        SineTrack& track = tracks[i];
        if (track.active && !track.assigned)
        {
            endOrHold(track, matchedFrame);
        }
        if (track.endFrame >= 0 && reportFrame >= track.endFrame)
        {
            track.peaks.release(mHistoryPool);
            continue; // pruned, and with no report entry either
        }
        if (reportFrame >= 0)
        {
            reportTrack(track, reportFrame, report, linearMagnitudes);
        }
        if (kept != i)
        {
            tracks[kept] = std::move(track);
        }
        ++kept;
    }
    dropPruned(kept);
}

void PartialTracking::storeParameters(std::int64_t minTrackLength, double birthLowThreshold,
                                      double birthHighThreshold, double magRange, double freqRange,
                                      double matchProb)
{
    mMinTrackLength = minTrackLength;
    mBirthLowThreshold = birthLowThreshold;
    mBirthHighThreshold = birthHighThreshold;
    mBirthRange = birthLowThreshold - birthHighThreshold;

    // A NaN never compares equal, so a NaN parameter re-derives every frame.
    if (magRange != mMagRange || freqRange != mFreqRange || matchProb != mMatchProb)
    {
        mMagRange = magRange;
        mFreqRange = freqRange;
        mMatchProb = matchProb;
        const double logRatio = matchLogRatio(matchProb);
        mMagVariance = matchVariance(magRange, logRatio);
        mFreqVariance = matchVariance(freqRange, logRatio);
        mWindow = MatchWindow::derive(mFreqVariance, mMagVariance, matchProb);
    }
}

void PartialTracking::assignGreedy(ScratchVector<SinePeak>& peaks, double maxDb,
                                   FallbackAllocator& allocator)
{
    matchAndBirths(peaks, maxDb, allocator);
    deaths();
}

void PartialTracking::matchAndBirths(ScratchVector<SinePeak>& peaks, double maxDb,
                                     FallbackAllocator& allocator)
{
    mTrackEnds.clear();
    mActiveTracks.clear();
    reserveWithHeadroom(mTrackEnds, mTracks.size());
    reserveWithHeadroom(mActiveTracks, mTracks.size());
    reserveWithHeadroom(mAccepted, mTracks.size());
    for (std::size_t t = 0; t < mTracks.size(); ++t)
    {
        SineTrack& track = mTracks[t];
        track.assigned = false;
        if (track.active)
        {
            // A held track is matched with the last peak it took. Written
            // field by field: a whole SinePeak copied in through the stack
            // stalls on the flag's narrow store.
            const SinePeak end = track.missed > 0 ? track.heard : track.peaks.back();
            SinePeak& slot = mTrackEnds.emplace_back();
            slot.freq = end.freq;
            slot.logMag = end.logMag;
            mActiveTracks.push_back(t);
        }
    }
    orderTracksByFrequency();
    MatchProblem problem;
    problem.trackEnds = mTrackEnds.data();
    problem.trackCount = mTrackEnds.size();
    problem.trackOrderHint = mTracksByFreq.data();
    problem.peaks = peaks.data();
    problem.peakCount = peaks.size();
    problem.freqVariance = mFreqVariance;
    problem.magVariance = mMagVariance;
    problem.matchProb = mMatchProb;
    problem.window = mWindow;
    mMatching.match(problem, mMatcher == Matcher::Reference, allocator, mAccepted);
    for (const MatchPair& pair : mAccepted)
    {
        accept(mTracks[mActiveTracks[pair.track]], peaks[pair.peak], pair.peak);
    }
    births(peaks, maxDb);
    mLastPeakCount = peaks.size();
}

// A counting sort of the active tracks by where their last peaks stood in
// the previous frame's list; tracks held over a gap go last, which the
// matching then corrects by sorting.
void PartialTracking::orderTracksByFrequency()
{
    constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);
    mTracksByFreq.clear();
    reserveWithHeadroom(mTracksByFreq, mActiveTracks.size());
    reserveWithHeadroom(mPeakSlots, mLastPeakCount);
    mPeakSlots.assign(mLastPeakCount, kEmpty);
    bool held = false;
    for (std::size_t a = 0; a < mActiveTracks.size(); ++a)
    {
        const SineTrack& track = mTracks[mActiveTracks[a]];
        if (track.missed > 0 || track.lastPeak >= mLastPeakCount ||
            mPeakSlots[track.lastPeak] != kEmpty)
        {
            held = true;
            continue;
        }
        mPeakSlots[track.lastPeak] = a;
    }
    for (const std::size_t a : mPeakSlots)
    {
        if (a != kEmpty)
        {
            mTracksByFreq.push_back(a);
        }
    }
    if (held)
    {
        for (std::size_t a = 0; a < mActiveTracks.size(); ++a)
        {
            const SineTrack& track = mTracks[mActiveTracks[a]];
            if (track.missed > 0 || track.lastPeak >= mLastPeakCount ||
                mPeakSlots[track.lastPeak] != a)
            {
                mTracksByFreq.push_back(a);
            }
        }
    }
}

double PartialTracking::birthThresholdDb(double freqHz, double maxDb, double birthLowThreshold,
                                         double birthRange) noexcept
{
    return std::pow(0.0075, freqHz / 20000.0) * birthRange +
           ((birthLowThreshold + maxDb) - birthRange);
}

// Births run after matching, so a newborn track cannot take a second peak
// in its first frame. A birth leaves the peak's own assigned flag alone.
void PartialTracking::births(const ScratchVector<SinePeak>& peaks, double maxDb)
{
    reserveWithHeadroom(mTracks, mTracks.size() + peaks.size() - mAccepted.size());
    for (std::size_t p = 0; p < peaks.size(); ++p)
    {
        const SinePeak& peak = peaks[p];
        if (peak.assigned)
        {
            continue;
        }
        const double thresholdDb =
            birthThresholdDb(peak.freq, maxDb, mBirthLowThreshold, mBirthRange);
        // Strict, so a NaN level or threshold never starts a track.
        if (!(peak.logMag > thresholdDb))
        {
            continue;
        }
        SineTrack& track = mTracks.emplace_back(*mAllocator);
        // Tracks born together grow their histories in different frames.
        track.peaks.setStagger(static_cast<std::uint32_t>(mNextTrackId) * 0x9e3779b9u);
        track.peaks.pushBack(peak, historyKeep(), &mHistoryPool);
        track.startFrame = mCurrentFrame;
        track.endFrame = -1;
        track.active = true;
        track.assigned = true;
        track.trackId = mNextTrackId++;
        track.lastPeak = p;
    }
}

void PartialTracking::deaths()
{
    for (SineTrack& track : mTracks)
    {
        if (track.active && !track.assigned)
        {
            endOrHold(track, mCurrentFrame);
        }
    }
}

void PartialTracking::endOrHold(SineTrack& track, std::int64_t frame)
{
    if (track.missed < mGap)
    {
        // Held over the gap: its last taken peak, fading.
        if (track.missed == 0)
        {
            track.heard = track.peaks.back();
        }
        ++track.missed;
        const SinePeak held{track.heard.freq,
                            track.heard.logMag - mGapFallDb * static_cast<double>(track.missed),
                            false};
        track.peaks.pushBack(held, historyKeep(), &mHistoryPool);
        return;
    }
    track.active = false;
    track.endFrame = frame;
}

ScratchVector<VoicePeak> PartialTracking::getActiveVoices(FallbackAllocator& allocator)
{
    ScratchVector<VoicePeak> report{ScratchAllocator<VoicePeak>(allocator)};
    collectActiveVoices(report);
    return report;
}

void PartialTracking::collectActiveVoices(ScratchVector<VoicePeak>& report) const
{
    collectReport(report, true);
}

void PartialTracking::collectActiveLevels(ScratchVector<VoicePeak>& report) const
{
    collectReport(report, false);
}

void PartialTracking::collectReport(ScratchVector<VoicePeak>& report, bool linearMagnitudes) const
{
    report.clear();
    const std::int64_t frame = mCurrentFrame - mMinTrackLength;
    if (frame < 0 || mTracks.empty())
    {
        return;
    }
    reserveWithHeadroom(report, mTracks.size());
    for (const SineTrack& track : mTracks)
    {
        reportTrack(track, frame, report, linearMagnitudes);
    }
}

void PartialTracking::prune()
{
    const std::int64_t reportFrame = mCurrentFrame - mMinTrackLength;
    // Stable compaction: a removed track's ring goes back to the pool where
    // the walk meets it, and each later track moves down over the gap.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mTracks.size(); ++i)
    {
        SineTrack& track = mTracks[i];
        if (track.endFrame >= 0 && reportFrame >= track.endFrame)
        {
            track.peaks.release(mHistoryPool);
            continue;
        }
        if (kept != i)
        {
            mTracks[kept] = std::move(track);
        }
        ++kept;
    }
    dropPruned(kept);
}

void PartialTracking::dropPruned(std::size_t kept)
{
    mTracks.erase(mTracks.begin() + static_cast<std::ptrdiff_t>(kept), mTracks.end());
    mHistoryPool.tick();
}

} // namespace tarno::algorithm
