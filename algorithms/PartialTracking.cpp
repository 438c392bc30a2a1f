#include "algorithms/PartialTracking.hpp"

#include "algorithms/MatchCost.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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
      mCandidates(ScratchAllocator<PackedCandidate>(allocator)),
      mTrackBest(ScratchAllocator<std::size_t>(allocator)),
      mPeakBest(ScratchAllocator<PackedCandidate>(allocator)),
      mPeakClasses(ScratchAllocator<PeakClass>(allocator)),
      mNextFreePosition(ScratchAllocator<std::size_t>(allocator)),
      mNextLiveClass(ScratchAllocator<std::size_t>(allocator)),
      mPreviousLiveClass(ScratchAllocator<std::size_t>(allocator)),
      mHeads(ScratchAllocator<Head>(allocator)),
      mLeastFreePeak(ScratchAllocator<std::size_t>(allocator)),
      mPeakPosition(ScratchAllocator<std::size_t>(allocator)),
      mSpareHistories(ScratchAllocator<TrackHistory>(allocator))
{}

namespace {

std::uint64_t bitsOf(double value) noexcept
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Root of x in a union-find whose roots are the free slots: a taken slot
// points at the next one. Path halving keeps the chains short.
std::size_t findFree(ScratchVector<std::size_t>& next, std::size_t x) noexcept
{
    while (next[x] != x) {
        next[x] = next[next[x]];
        x = next[x];
    }
    return x;
}

} // namespace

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
            mPeakOrder.push_back(PeakKey{peaks[p].freq, peaks[p].logMag, p});
        }
    }
    if (mPeakOrder.empty()) {
        return;
    }
    // Peaks usually arrive in frequency order; then one pass saves the sort.
    const auto byFreq = [](const PeakKey& a, const PeakKey& b) { return a.freq < b.freq; };
    if (!std::is_sorted(mPeakOrder.begin(), mPeakOrder.end(), byFreq)) {
        std::sort(mPeakOrder.begin(), mPeakOrder.end(), byFreq);
    }

    if (costsAreUniform()) {
        matchUniform(peaks);
        return;
    }

    const double freqReachHz = mWindow.freqLimitHz * (1.0 + MatchWindow::kMargin);
    const double magReachDb = mWindow.magLimitDb * (1.0 + MatchWindow::kMargin);
    mCandidates.clear();
    // Packed candidates hold 32-bit indices; no real frame comes near that.
    constexpr std::size_t kPackedLimit = std::numeric_limits<std::uint32_t>::max();
    if (mTracks.size() > kPackedLimit || peaks.size() > kPackedLimit) {
        matchDense(peaks, freqReachHz, magReachDb);
        return;
    }
    // Where the pairs could pass the budget many times over, count the peaks
    // within reach first (the ones the loop below looks at, a superset of
    // the candidates), so that a dense frame goes to the lazy walk before
    // anything is listed. Smaller frames skip the count, which at a few
    // thousand tracks would cost more than it saves, and leave the decision
    // to the check in the loop.
    constexpr std::size_t kCountAbove = 64;
    if (!mTracks.empty() && mPeakOrder.size() / kCountAbove > mCandidateBudget / mTracks.size()) {
        std::size_t withinReach = 0;
        for (const SineTrack& track : mTracks) {
            if (!track.active) {
                continue;
            }
            const SinePeak last = track.peaks.back();
            if (!std::isfinite(last.freq) || !std::isfinite(last.logMag)) {
                continue;
            }
            const double freq = last.freq;
            const double reachHz = freqReachHz + std::fabs(freq) * 0x1p-50;
            const auto below = [](const PeakKey& key, double hz) { return key.freq < hz; };
            const auto notAbove = [](double hz, const PeakKey& key) { return hz < key.freq; };
            withinReach += static_cast<std::size_t>(
                std::upper_bound(mPeakOrder.begin(), mPeakOrder.end(), freq + reachHz, notAbove)
                - std::lower_bound(mPeakOrder.begin(), mPeakOrder.end(), freq - reachHz, below));
            if (withinReach > mCandidateBudget) {
                matchDense(peaks, freqReachHz, magReachDb);
                return;
            }
        }
    }

    constexpr PackedCandidate kNone{std::numeric_limits<std::uint64_t>::max(),
                                    std::numeric_limits<std::uint64_t>::max()};
    mTrackBest.clear();
    mPeakBest.assign(peaks.size(), kNone);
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
        const std::size_t first = mCandidates.size();
        std::size_t best = first;
        auto it = std::lower_bound(mPeakOrder.begin(), mPeakOrder.end(), lowHz,
                                   [](const PeakKey& key, double hz) { return key.freq < hz; });
        for (; it != mPeakOrder.end() && it->freq <= highHz; ++it) {
            const double dmDb = last.logMag - it->logMag;
            if (!(std::fabs(dmDb) < magReachDb)) {
                continue;
            }
            const double dfHz = last.freq - it->freq;
            const double cost = matchCost(dfHz, dmDb, mFreqVariance, mMagVariance);
            if (!acceptsMatch(cost, mMatchProb)) {
                continue;
            }
            if (mCandidates.size() == mCandidateBudget) {
                // A dense frame after all: drop the list and walk lazily.
                mCandidates.clear();
                mCandidates.shrink_to_fit();
                matchDense(peaks, freqReachHz, magReachDb);
                return;
            }
            const PackedCandidate candidate{bitsOf(cost), std::uint64_t{t} << 32 | it->peak};
            mCandidates.push_back(candidate);
            if (packedBefore(candidate, mCandidates[best])) {
                best = mCandidates.size() - 1;
            }
            if (packedBefore(candidate, mPeakBest[it->peak])) {
                mPeakBest[it->peak] = candidate;
            }
        }
        if (mCandidates.size() > first) {
            mTrackBest.push_back(best);
        }
    }

    // A candidate first in order among both its track's and its peak's is
    // accepted by the walk (nothing before it can take either), and the rest
    // of the walk is the walk over the candidates that touch neither. Such
    // pairs, which in a steady stream are most of them, need no sorting.
    for (std::size_t index : mTrackBest) {
        const PackedCandidate candidate = mCandidates[index];
        const std::size_t p = candidate.trackAndPeak & 0xffffffffu;
        if (candidate.trackAndPeak == mPeakBest[p].trackAndPeak) {
            accept(mTracks[candidate.trackAndPeak >> 32], peaks[p]);
        }
    }
    std::size_t left = 0;
    for (const PackedCandidate& candidate : mCandidates) {
        if (!mTracks[candidate.trackAndPeak >> 32].assigned
            && !peaks[candidate.trackAndPeak & 0xffffffffu].assigned) {
            mCandidates[left++] = candidate;
        }
    }
    mCandidates.resize(left);

    std::sort(mCandidates.begin(), mCandidates.end(), packedBefore);
    for (const PackedCandidate& candidate : mCandidates) {
        SineTrack& track = mTracks[candidate.trackAndPeak >> 32];
        SinePeak& peak = peaks[candidate.trackAndPeak & 0xffffffffu];
        if (!track.assigned && !peak.assigned) {
            accept(track, peak);
        }
    }
}

// The greedy walk of matchFast without its candidate list, for frames where
// that list would be too long (up to tracks x peaks pairs when every peak
// lies within every track's reach).
//
// Why it is the same walk. The walk accepts, in candidate order (cost,
// track, peak), every acceptable candidate whose track and peak are both
// still free; a candidate it skips changes nothing, and a track or peak once
// taken stays taken. So the next pair it accepts is always the least
// acceptable candidate whose track and peak are both free, and repeating
// "accept the least such candidate" gives exactly its pairs.
//
// The queue holds one entry per free track t that still has a candidate:
// t's least free acceptable candidate in (cost, peak) order at the time the
// entry was made. Peaks are only ever taken, so t's least free candidate now
// is that entry or comes after it. Let e be the least entry, by (cost,
// track); one entry per track makes that a total order. Every other track's
// least free candidate comes no earlier than its entry, hence after e. If
// e's peak is still free, e is its track's least free candidate and so the
// least candidate with both ends free: accept it. If not, its track's least
// free candidate now comes after e; find it and queue it again, or drop the
// track when it has none left (later takes can only shrink its set). Every
// pop accepts or discards one candidate, so the walk ends.
//
// Finding a track's least free candidate (findHead) works on classes of
// equal peaks (same frequency and level, so same cost against any track),
// sorted by frequency. Within a class the peaks lie in ascending index
// order, and a union-find over positions, in which every taken position
// points at the next one, yields its first free peak in amortised
// near-constant time; two more union-finds skip the classes already used
// up, upwards and downwards. The track walks out from its own frequency and
// stops on each side once a lower bound on the cost there exceeds the best
// found; the least (cost, peak) seen is the answer.
//
// Memory is linear in the frame: the peak order, the classes, the
// union-finds and one queue entry per track. When the peaks fall into few
// classes (the same peak sent thousands of times), or each track's best
// lies near it in frequency, a search visits a few classes and the walk is
// close to O((tracks + peaks) log tracks). What stays slow is a frame in
// which many distinct peaks within reach of a track cost nearly the same
// and are taken one after another by others: each search then visits them
// all, and the time can grow with tracks x peaks, though the memory does not.
void PartialTracking::matchDense(ScratchVector<SinePeak>& peaks, double freqReachHz,
                                 double magReachDb)
{
    std::sort(mPeakOrder.begin(), mPeakOrder.end(), [](const PeakKey& a, const PeakKey& b) {
        if (a.freq != b.freq) {
            return a.freq < b.freq;
        }
        return a.logMag != b.logMag ? a.logMag < b.logMag : a.peak < b.peak;
    });
    mPeakClasses.clear();
    for (std::size_t i = 0; i < mPeakOrder.size(); ++i) {
        const double freq = mPeakOrder[i].freq;
        const double logMag = mPeakOrder[i].logMag;
        if (mPeakClasses.empty() || mPeakClasses.back().freq != freq
            || mPeakClasses.back().logMag != logMag) {
            mPeakClasses.push_back(PeakClass{freq, logMag, i, i});
        }
        mPeakClasses.back().end = i + 1;
    }
    mNextFreePosition.resize(mPeakOrder.size() + 1);
    for (std::size_t i = 0; i < mNextFreePosition.size(); ++i) {
        mNextFreePosition[i] = i;
    }
    mNextLiveClass.resize(mPeakClasses.size() + 1);
    mPreviousLiveClass.resize(mPeakClasses.size() + 1);
    for (std::size_t i = 0; i < mNextLiveClass.size(); ++i) {
        mNextLiveClass[i] = i;
        mPreviousLiveClass[i] = i;
    }

    // Least entry on top: the queue's "less" is "comes later".
    const auto later = [](const Head& a, const Head& b) {
        return a.cost != b.cost ? a.cost > b.cost : a.track > b.track;
    };
    mHeads.clear();
    for (std::size_t t = 0; t < mTracks.size(); ++t) {
        Head head;
        if (findHead(t, freqReachHz, magReachDb, head)) {
            mHeads.push_back(head);
        }
    }
    std::make_heap(mHeads.begin(), mHeads.end(), later);

    while (!mHeads.empty()) {
        std::pop_heap(mHeads.begin(), mHeads.end(), later);
        Head& head = mHeads.back();
        SinePeak& peak = peaks[head.peak];
        if (!peak.assigned) {
            accept(mTracks[head.track], peak);
            mNextFreePosition[head.position] = head.position + 1;
            const PeakClass& peakClass = mPeakClasses[head.peakClass];
            if (findFree(mNextFreePosition, peakClass.begin) >= peakClass.end) {
                mNextLiveClass[head.peakClass] = head.peakClass + 1;
                mPreviousLiveClass[head.peakClass + 1] = head.peakClass;
            }
            mHeads.pop_back();
        } else if (findHead(head.track, freqReachHz, magReachDb, head)) {
            std::push_heap(mHeads.begin(), mHeads.end(), later);
        } else {
            mHeads.pop_back();
        }
    }
}

// The track's least free acceptable candidate in (cost, peak) order, if it
// has one; see matchDense.
//
// The search walks out from the track's frequency, one live class at a time
// on whichever side is nearer, and gives up a side once no class there can
// cost as little as the best found. The bound: for a class at least |d| away
// in frequency, the computed exponent -(df * df) / freqVariance - dm term is
// no greater than -(d * d) / freqVariance, since every one of those steps
// rounds monotonically. exp is within an ulp or so of the true value, and
// so of any other computed exp of a larger argument; widened by 2^-48 (16
// ulps), 1 - exp(-(d * d) / freqVariance) * (1 + 2^-48) is no greater than
// the computed cost of any class on that side from there on. Only a side
// whose bound is strictly above the best cost is given up, so ties are
// still searched for their lower peak index.
bool PartialTracking::findHead(std::size_t track, double freqReachHz, double magReachDb, Head& head)
{
    const SineTrack& t = mTracks[track];
    if (!t.active || t.assigned) {
        return false;
    }
    const SinePeak last = t.peaks.back();
    if (!std::isfinite(last.freq) || !std::isfinite(last.logMag)) {
        return false;
    }
    const double reachHz = freqReachHz + std::fabs(last.freq) * 0x1p-50;
    const double lowHz = last.freq - reachHz;
    const double highHz = last.freq + reachHz;
    const std::size_t classCount = mPeakClasses.size();
    const std::size_t split = static_cast<std::size_t>(
        std::lower_bound(mPeakClasses.begin(), mPeakClasses.end(), last.freq,
                         [](const PeakClass& pc, double hz) { return pc.freq < hz; })
        - mPeakClasses.begin());
    // Sides: the next live class at or above the track's frequency, and the
    // one below it (mPreviousLiveClass is offset by one: 0 means none).
    std::size_t above = findFree(mNextLiveClass, split);
    bool aboveOpen = above < classCount && mPeakClasses[above].freq <= highHz;
    std::size_t belowMark = findFree(mPreviousLiveClass, split);
    bool belowOpen = belowMark > 0 && mPeakClasses[belowMark - 1].freq >= lowHz;

    bool found = false;
    while (aboveOpen || belowOpen) {
        const bool takeAbove =
            aboveOpen
            && (!belowOpen
                || mPeakClasses[above].freq - last.freq <= last.freq - mPeakClasses[belowMark - 1].freq);
        const std::size_t c = takeAbove ? above : belowMark - 1;
        if (takeAbove) {
            above = findFree(mNextLiveClass, c + 1);
            aboveOpen = above < classCount && mPeakClasses[above].freq <= highHz;
        } else {
            belowMark = findFree(mPreviousLiveClass, c);
            belowOpen = belowMark > 0 && mPeakClasses[belowMark - 1].freq >= lowHz;
        }

        const PeakClass& peakClass = mPeakClasses[c];
        const double dfHz = last.freq - peakClass.freq;
        if (found) {
            const double floorCost =
                1.0 - std::exp(-(dfHz * dfHz) / mFreqVariance) * (1.0 + 0x1p-48);
            if (floorCost > head.cost) {
                (takeAbove ? aboveOpen : belowOpen) = false;
                continue;
            }
        }
        const double dmDb = last.logMag - peakClass.logMag;
        if (!(std::fabs(dmDb) < magReachDb)) {
            continue;
        }
        const double cost = matchCost(dfHz, dmDb, mFreqVariance, mMagVariance);
        if (!acceptsMatch(cost, mMatchProb) || (found && cost > head.cost)) {
            continue;
        }
        const std::size_t position = findFree(mNextFreePosition, peakClass.begin);
        // A live class always has a free peak.
        const std::size_t peak = mPeakOrder[position].peak;
        if (found && cost == head.cost && peak > head.peak) {
            continue;
        }
        head = Head{cost, track, peak, position, c};
        found = true;
    }
    return found;
}

// With both variances infinite (trackProb 1), a pair of finite values costs
// exactly 0 when df * df and dm * dm are finite (each quotient is a zero,
// exp(-0) is 1) and NaN otherwise, so every acceptable pair ties. When no
// level is beyond 2^500, every dm * dm is finite and only df decides.
bool PartialTracking::costsAreUniform() const noexcept
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (mFreqVariance != kInf || mMagVariance != kInf) {
        return false;
    }
    constexpr double kLevelBound = 0x1p500;
    for (const PeakKey& key : mPeakOrder) {
        if (!(std::fabs(key.logMag) <= kLevelBound)) {
            return false;
        }
    }
    for (const SineTrack& track : mTracks) {
        if (track.active && !(std::fabs(track.peaks.back().logMag) <= kLevelBound)) {
            return false;
        }
    }
    return true;
}

// The walk when every acceptable pair costs the same: candidates come in
// track order, so each track in turn takes the least-numbered free peak it
// may take. Those peaks are a run of the frequency order: df = f - peakFreq
// falls as peakFreq rises, and df * df overflows only at both ends. A
// segment tree over that order gives the least free peak index of the run
// in log time and forgets a peak once taken.
void PartialTracking::matchUniform(ScratchVector<SinePeak>& peaks)
{
    constexpr std::size_t kTaken = std::numeric_limits<std::size_t>::max();
    const std::size_t count = mPeakOrder.size();
    mLeastFreePeak.assign(2 * count, kTaken);
    mPeakPosition.resize(peaks.size());
    for (std::size_t i = 0; i < count; ++i) {
        mLeastFreePeak[count + i] = mPeakOrder[i].peak;
        mPeakPosition[mPeakOrder[i].peak] = i;
    }
    for (std::size_t node = count - 1; node > 0; --node) {
        mLeastFreePeak[node] = std::min(mLeastFreePeak[2 * node], mLeastFreePeak[2 * node + 1]);
    }

    for (std::size_t t = 0; t < mTracks.size(); ++t) {
        SineTrack& track = mTracks[t];
        if (!track.active) {
            continue;
        }
        const SinePeak last = track.peaks.back();
        if (!std::isfinite(last.freq) || !std::isfinite(last.logMag)) {
            continue;
        }
        const auto tooFarBelow = [&](const PeakKey& key) {
            const double dfHz = last.freq - key.freq;
            return dfHz > 0.0 && !std::isfinite(dfHz * dfHz);
        };
        const auto notTooFarAbove = [&](const PeakKey& key) {
            const double dfHz = last.freq - key.freq;
            return !(dfHz < 0.0 && !std::isfinite(dfHz * dfHz));
        };
        std::size_t low = static_cast<std::size_t>(
            std::partition_point(mPeakOrder.begin(), mPeakOrder.end(), tooFarBelow) - mPeakOrder.begin());
        std::size_t high = static_cast<std::size_t>(
            std::partition_point(mPeakOrder.begin(), mPeakOrder.end(), notTooFarAbove)
            - mPeakOrder.begin());
        std::size_t least = kTaken;
        for (low += count, high += count; low < high; low /= 2, high /= 2) {
            if (low & 1) {
                least = std::min(least, mLeastFreePeak[low++]);
            }
            if (high & 1) {
                least = std::min(least, mLeastFreePeak[--high]);
            }
        }
        if (least == kTaken) {
            continue;
        }
        accept(track, peaks[least]);
        std::size_t node = count + mPeakPosition[least];
        mLeastFreePeak[node] = kTaken;
        for (node /= 2; node > 0; node /= 2) {
            mLeastFreePeak[node] = std::min(mLeastFreePeak[2 * node], mLeastFreePeak[2 * node + 1]);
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
        report.push_back(VoicePeak{peak.freq, linearMagnitudes ? magnitudeOfLevel(peak.logMag) : peak.logMag,
                                   track.trackId, 1});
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
