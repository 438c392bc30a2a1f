#include "algorithms/PartialTracking.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tarno::algorithm {

PartialTracking::PartialTracking(FallbackAllocator& allocator)
    : PartialTracking(allocator, kRetainedHistoryFrames)
{}

PartialTracking::PartialTracking(FallbackAllocator& allocator, std::int64_t retainedHistoryFrames)
    : mAllocator(&allocator),
      mRetainedHistoryFrames(retainedHistoryFrames < 1 ? 1 : retainedHistoryFrames),
      mTracks(ScratchAllocator<SineTrack>(allocator)),
      mPeakOrder(ScratchAllocator<PeakKey>(allocator)),
      mCandidates(ScratchAllocator<Candidate>(allocator)),
      mSpareHistories(ScratchAllocator<TrackHistory>(allocator))
{}

void PartialTracking::processFrame(ScratchVector<SinePeak>& peaks, double maxDb,
                                   std::int64_t minTrackLength, double birthLowThreshold,
                                   double birthHighThreshold, double magRange, double freqRange,
                                   double matchProb, FallbackAllocator& allocator)
{
    mMinTrackLength = minTrackLength;
    mBirthLowThreshold = birthLowThreshold;
    mBirthHighThreshold = birthHighThreshold;
    mBirthRange = birthLowThreshold - birthHighThreshold;

    // A NaN never compares equal, so a NaN parameter re-derives every frame.
    if (magRange != mMagRange || freqRange != mFreqRange || matchProb != mMatchProb) {
        mMagRange = magRange;
        mFreqRange = freqRange;
        mMatchProb = matchProb;
        const double logRatio = matchLogRatio(matchProb);
        mMagVariance = matchVariance(magRange, logRatio);
        mFreqVariance = matchVariance(freqRange, logRatio);
        mWindow = MatchWindow::derive(mFreqVariance, mMagVariance, matchProb);
    }

    assignGreedy(peaks, maxDb, allocator);
    ++mCurrentFrame;
}

void PartialTracking::assignGreedy(ScratchVector<SinePeak>& peaks, double maxDb,
                                   FallbackAllocator& allocator)
{
    for (SineTrack& track : mTracks) {
        track.assigned = false;
    }
    if (mMatcher == Matcher::Fast && mWindow.usable) {
        matchFast(peaks);
    } else {
        matchReference(peaks, allocator);
    }
    births(peaks, maxDb);
    deaths();
}

bool PartialTracking::precedes(const Candidate& a, const Candidate& b) noexcept
{
    if (a.cost != b.cost) {
        return a.cost < b.cost;
    }
    return a.track != b.track ? a.track < b.track : a.peak < b.peak;
}

// The straightforward reading of the algorithm: every (active track, peak) pair
// is a candidate, all of them sorted by cost, then one greedy walk.
void PartialTracking::matchReference(ScratchVector<SinePeak>& peaks, FallbackAllocator& allocator)
{
    std::size_t activeTracks = 0;
    for (const SineTrack& track : mTracks) {
        activeTracks += track.active ? 1 : 0;
    }
    if (activeTracks == 0 || peaks.empty()) {
        return;
    }

    ScratchVector<Candidate> candidates{ScratchAllocator<Candidate>(allocator)};
    candidates.reserve(activeTracks * peaks.size());
    for (std::size_t t = 0; t < mTracks.size(); ++t) {
        if (!mTracks[t].active) {
            continue;
        }
        const SinePeak last = mTracks[t].peaks.back();
        for (std::size_t p = 0; p < peaks.size(); ++p) {
            const double dfHz = last.freq - peaks[p].freq;
            const double dmDb = last.logMag - peaks[p].logMag;
            candidates.push_back(Candidate{matchCost(dfHz, dmDb, mFreqVariance, mMagVariance), t, p});
        }
    }

    // NaN costs would break the strict weak order the sort relies on. They
    // are never accepted and so block nothing: they go behind the others,
    // unsorted, where the walk may stop.
    const auto sortedEnd = std::partition(candidates.begin(), candidates.end(),
                                          [](const Candidate& c) { return !std::isnan(c.cost); });
    std::sort(candidates.begin(), sortedEnd, precedes);

    for (auto it = candidates.begin(); it != sortedEnd; ++it) {
        SineTrack& track = mTracks[it->track];
        SinePeak& peak = peaks[it->peak];
        if (track.assigned || peak.assigned) {
            continue;
        }
        // A rejected candidate leaves both free for later candidates.
        if (acceptsMatch(it->cost, mMatchProb)) {
            accept(track, peak);
        }
    }
}

// Leaves out, before sorting, every pair the acceptance test would reject, and
// nothing else; the walk over what is left is then the reference walk with
// the rejected candidates (which change nothing) removed.
//
// - A non-finite frequency or level makes df or dm infinite or NaN, so the
//   cost is 1 or NaN, which no trackProb in [0, 1] accepts: such peaks and
//   tracks take no part.
// - Every acceptable pair has |df| < freqLimitHz and |dm| < magLimitDb
//   (MatchWindow). The peaks are searched by frequency in
//   [f - reach, f + reach], reach being the limit widened by kMargin. With
//   rounding to nearest no double lies between f - reach and its rounded
//   value, so a peak outside the bounds has |f - peak| >= reach exactly and
//   a computed |df| no smaller; a few ulps of f on top of the reach keep
//   that true without relying on the rounding mode.
void PartialTracking::matchFast(ScratchVector<SinePeak>& peaks)
{
    mPeakOrder.clear();
    for (std::size_t p = 0; p < peaks.size(); ++p) {
        if (std::isfinite(peaks[p].freq) && std::isfinite(peaks[p].logMag)) {
            mPeakOrder.push_back(PeakKey{peaks[p].freq, p});
        }
    }
    if (mPeakOrder.empty()) {
        return;
    }
    std::sort(mPeakOrder.begin(), mPeakOrder.end(),
              [](const PeakKey& a, const PeakKey& b) { return a.freq < b.freq; });

    const double freqReachHz = mWindow.freqLimitHz * (1.0 + MatchWindow::kMargin);
    const double magReachDb = mWindow.magLimitDb * (1.0 + MatchWindow::kMargin);
    mCandidates.clear();
    for (std::size_t t = 0; t < mTracks.size(); ++t) {
        if (!mTracks[t].active) {
            continue;
        }
        const SinePeak last = mTracks[t].peaks.back();
        if (!std::isfinite(last.freq) || !std::isfinite(last.logMag)) {
            continue;
        }
        const double reachHz = freqReachHz + std::fabs(last.freq) * 0x1p-50;
        const double lowHz = last.freq - reachHz;
        const double highHz = last.freq + reachHz;
        auto it = std::lower_bound(mPeakOrder.begin(), mPeakOrder.end(), lowHz,
                                   [](const PeakKey& key, double hz) { return key.freq < hz; });
        for (; it != mPeakOrder.end() && it->freq <= highHz; ++it) {
            const SinePeak& peak = peaks[it->peak];
            const double dmDb = last.logMag - peak.logMag;
            if (!(std::fabs(dmDb) < magReachDb)) {
                continue;
            }
            const double dfHz = last.freq - peak.freq;
            const double cost = matchCost(dfHz, dmDb, mFreqVariance, mMagVariance);
            if (acceptsMatch(cost, mMatchProb)) {
                mCandidates.push_back(Candidate{cost, t, it->peak});
            }
        }
    }

    std::sort(mCandidates.begin(), mCandidates.end(), precedes);
    for (const Candidate& candidate : mCandidates) {
        SineTrack& track = mTracks[candidate.track];
        SinePeak& peak = peaks[candidate.peak];
        if (!track.assigned && !peak.assigned) {
            accept(track, peak);
        }
    }
}

void PartialTracking::accept(SineTrack& track, SinePeak& peak)
{
    track.peaks.pushBack(peak, historyKeep());
    track.assigned = true;
    peak.assigned = true;
}

double PartialTracking::birthThresholdDb(double freqHz, double maxDb, double birthLowThreshold,
                                         double birthRange) noexcept
{
    return std::pow(0.0075, freqHz / 20000.0) * birthRange
           + ((birthLowThreshold + maxDb) - birthRange);
}

// Births run after matching, so a newborn track cannot take a second peak
// in its first frame. A birth leaves the peak's own assigned flag alone.
void PartialTracking::births(const ScratchVector<SinePeak>& peaks, double maxDb)
{
    for (const SinePeak& peak : peaks) {
        if (peak.assigned) {
            continue;
        }
        const double thresholdDb = birthThresholdDb(peak.freq, maxDb, mBirthLowThreshold, mBirthRange);
        // Strict, so a NaN level or threshold never starts a track.
        if (!(peak.logMag > thresholdDb)) {
            continue;
        }
        SineTrack& track = mTracks.emplace_back(*mAllocator);
        if (!mSpareHistories.empty()) {
            track.peaks = std::move(mSpareHistories.back());
            mSpareHistories.pop_back();
        }
        track.peaks.pushBack(peak, historyKeep());
        track.startFrame = mCurrentFrame;
        track.endFrame = -1;
        track.active = true;
        track.assigned = true;
        track.trackId = mNextTrackId++;
    }
}

void PartialTracking::deaths()
{
    for (SineTrack& track : mTracks) {
        if (track.active && !track.assigned) {
            track.active = false;
            track.endFrame = mCurrentFrame;
        }
    }
}

ScratchVector<VoicePeak> PartialTracking::getActiveVoices(FallbackAllocator& allocator)
{
    ScratchVector<VoicePeak> report{ScratchAllocator<VoicePeak>(allocator)};
    collectActiveVoices(report);
    return report;
}

void PartialTracking::collectActiveVoices(ScratchVector<VoicePeak>& report) const
{
    report.clear();
    const std::int64_t frame = mCurrentFrame - mMinTrackLength;
    if (frame < 0 || mTracks.empty()) {
        return;
    }
    report.reserve(mTracks.size());
    for (const SineTrack& track : mTracks) {
        if (frame < track.startFrame) {
            continue; // too young
        }
        if (track.endFrame >= 0
            && (track.endFrame <= frame || track.endFrame - track.startFrame < mMinTrackLength)) {
            continue; // its life is over at that frame, or it was too short
        }
        std::int64_t index = frame - track.startFrame;
        // Only a minTrackLength < 1, which the caller must not pass, reads
        // past the newest peak; report nothing for it.
        if (index >= track.peaks.size()) {
            continue;
        }
        // Only a minTrackLength raised beyond the retained window reads a
        // trimmed entry; the oldest one held stands in for it until the
        // reads are inside the window again.
        index = std::max(index, track.peaks.firstRetained());
        const SinePeak peak = track.peaks[index];
        report.push_back(VoicePeak{peak.freq, std::pow(10.0, peak.logMag / 20.0), track.trackId, 1});
    }
}

void PartialTracking::prune()
{
    const std::int64_t reportFrame = mCurrentFrame - mMinTrackLength;
    // Stable compaction by swapping, so that the removed tracks end up
    // intact behind the kept ones and their storage can be reused.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mTracks.size(); ++i) {
        const SineTrack& track = mTracks[i];
        if (track.endFrame >= 0 && reportFrame >= track.endFrame) {
            continue;
        }
        if (kept != i) {
            std::swap(mTracks[kept], mTracks[i]);
        }
        ++kept;
    }
    for (std::size_t i = kept; i < mTracks.size(); ++i) {
        TrackHistory& history = mTracks[i].peaks;
        if (mSpareHistories.size() < kMaxSpareHistories && history.capacity() > 0
            && history.capacity() <= kMaxSpareCapacity) {
            history.clear();
            mSpareHistories.push_back(std::move(history));
        }
    }
    mTracks.erase(mTracks.begin() + static_cast<std::ptrdiff_t>(kept), mTracks.end());
}

std::int64_t PartialTracking::historyKeep() const noexcept
{
    return std::max(mRetainedHistoryFrames, mMinTrackLength);
}

} // namespace tarno::algorithm
