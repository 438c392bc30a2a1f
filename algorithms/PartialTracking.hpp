#pragma once

// PartialTracking links the spectral peaks of successive frames into tracks
// (partials) and reports, with a delay, the tracks that may sound.
//
// Each frame it continues the active tracks with their best-matching peaks
// (a greedy walk over candidate pairs in ascending cost), starts new tracks
// from loud peaks that nothing took, and ends the tracks that found no peak.
// Greedy matching is not an optimal assignment over the whole frame, but it
// is cheap and the closest pair of a frame always wins.
//
// The report lags by minTrackLength - 1 frames: a track is reported only once
// it has lasted minTrackLength frames, and then with its peak of
// minTrackLength - 1 frames ago. That is what keeps one-frame flickers off
// the voices, at the price of latency.
//
// Track histories are trimmed to a retained window (kRetainedHistoryFrames,
// or minTrackLength when larger) instead of growing for as long as a track
// lives; see TrackHistory. Every report is exactly that of whole histories
// for any minTrackLength up to the window. Their rings come from a pool
// (HistoryPool) and go back to it, so a steady stream makes no heap
// requests once the pool has grown to its load.
//
// Optionally, a track may be held over a gap of a few frames without a
// peak instead of ending at once (setGap); off by default.
//
// Order among equal costs, which the algorithm leaves open, is fixed here:
// ties go to the earlier track in the list, then to the earlier peak in the
// input. The result is then the same on every standard library, and every
// matcher gives identical results even where costs tie.
//
// Which (track, peak) pairs continue is decided by one of several matchers
// behind one interface (TrackMatching), all with the same result.
// Matcher::Reference forces the literal one, quadratic in the peak count;
// Matcher::Fast (the default) lets TrackMatching choose the cheapest.
//
// The tracker knows nothing of voices, hosts or parameter objects; the
// client hands it plain numbers every frame. One thread at a time.

#include "algorithms/HistoryPool.hpp"
#include "algorithms/MatchTypes.hpp"
#include "algorithms/MatchWindow.hpp"
#include "algorithms/SinePeak.hpp"
#include "algorithms/SineTrack.hpp"
#include "algorithms/TrackMatching.hpp"
#include "algorithms/VoicePeak.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tarno::algorithm
{

class PartialTracking
{
  public:
    // Every history keeps at least its newest max(kRetainedHistoryFrames,
    // minTrackLength) peaks. The report reads one peak per track,
    // minTrackLength frames back, so any minTrackLength up to this many
    // frames, set at any time, reads exactly what the untrimmed history
    // would give; a larger one is exact once it has held for that many
    // frames. 4096 frames is about 47 s at a hop of 512 samples at
    // 44.1 kHz; a history at full window costs 64 KiB.
    static constexpr std::int64_t kRetainedHistoryFrames = 4096;

    enum class Matcher
    {
        Reference, // every pair a candidate, all sorted: the baseline
        Fast,      // the cheapest that gives the same result (default)
    };

    explicit PartialTracking(FallbackAllocator& allocator = TarnoDefaultAllocator());

    // A tracker with another retained window, for tests that exercise the
    // trimming without running millions of frames.
    // requires: retainedHistoryFrames >= 1.
    PartialTracking(FallbackAllocator& allocator, std::int64_t retainedHistoryFrames);

    PartialTracking(const PartialTracking&) = default;
    PartialTracking& operator=(const PartialTracking&) = default;
    PartialTracking(PartialTracking&&) noexcept = default;
    // Takes over the whole state of other (tracks, counters, caches).
    PartialTracking& operator=(PartialTracking&&) noexcept = default;
    ~PartialTracking() = default;

    // Runs one frame: stores the parameters, re-derives the variances when
    // a matching parameter changed, matches (assignGreedy), then counts the
    // frame.
    // requires: minTrackLength >= 1; maxDb the loudest logMag of peaks, at
    // least -144; magRange, freqRange > 0; every peak's assigned false.
    // effects: sets assigned on the peaks that continued a track.
    void processFrame(ScratchVector<SinePeak>& peaks, double maxDb, std::int64_t minTrackLength,
                      double birthLowThreshold, double birthHighThreshold, double magRange,
                      double freqRange, double matchProb, FallbackAllocator& allocator);

    // processFrame, then collectActiveVoices (linearMagnitudes) or
    // collectActiveLevels into report, then prune: the same tracks, report
    // and state, with the deaths, the report and the pruning done in one
    // walk over the tracks.
    void processFrameAndReport(ScratchVector<SinePeak>& peaks, double maxDb,
                               std::int64_t minTrackLength, double birthLowThreshold,
                               double birthHighThreshold, double magRange, double freqRange,
                               double matchProb, FallbackAllocator& allocator,
                               ScratchVector<VoicePeak>& report, bool linearMagnitudes);

    // Matching, births and deaths within frame currentFrame() (not yet
    // counted), with the parameters stored by the last processFrame.
    void assignGreedy(ScratchVector<SinePeak>& peaks, double maxDb, FallbackAllocator& allocator);

    // The delayed report: one VoicePeak (state 1) per reportable track, in
    // track order, carrying the track's peak of frame
    // currentFrame() - minTrackLength().
    ScratchVector<VoicePeak> getActiveVoices(FallbackAllocator& allocator);

    // The same report written into a list the caller keeps from frame to
    // frame, so that its storage is reused.
    // effects: report holds exactly what getActiveVoices would return.
    void collectActiveVoices(ScratchVector<VoicePeak>& report) const;

    // The same report with each entry's mag holding the peak's level in dB
    // instead, for a caller that keeps only some entries and converts just
    // those with magnitudeOfLevel.
    void collectActiveLevels(ScratchVector<VoicePeak>& report) const;

    // The report's linear magnitude of a level: 10^(levelDb / 20), at most
    // the largest double, so that the level of any finite magnitude comes
    // back finite (that of the largest one rounds above it).
    static double magnitudeOfLevel(double levelDb) noexcept
    {
        return std::min(std::pow(10.0, levelDb / 20.0), std::numeric_limits<double>::max());
    }

    // Removes the dead tracks whose delayed report is over, keeping the
    // order of the others.
    void prune();

    // threshold = 0.0075^(freq / 20000) * birthRange
    //             + ((birthLowThreshold + maxDb) - birthRange),
    // birthRange = birthLowThreshold - birthHighThreshold: maxDb +
    // birthLowThreshold at 0 Hz, falling exponentially towards maxDb +
    // birthHighThreshold (0.75 % of the range above it at 20 kHz). A peak
    // starts a track only when strictly louder.
    static double birthThresholdDb(double freqHz, double maxDb, double birthLowThreshold,
                                   double birthRange) noexcept;

    // Most pairs within frequency reach that the fast path lists in one
    // frame before it takes the lazy walk instead, which gives the same
    // result; see TrackMatching. Settable so that tests can send small
    // frames down that path.
    static constexpr std::size_t kDefaultCandidateBudget = TrackMatching::kDefaultCandidateBudget;
    void setCandidateBudget(std::size_t budget) noexcept { mMatching.setCandidateBudget(budget); }
    std::size_t candidateBudget() const noexcept { return mMatching.candidateBudget(); }

    // Gap bridging, off (0) by default. With gap g > 0, a track that finds
    // no peak is not ended at once: for up to g frames in a row it is held,
    // each held frame appending its last taken peak's frequency at a level
    // gapFallDb lower per frame held (so its report fades), and it is
    // matched all the while with that last taken peak, so that a peak
    // within its reach of it continues the track (same trackId, same
    // history) once it comes back. A held track that still finds no peak
    // after g held frames ends in that frame; the held frames stay part of
    // its life and of its report. Tracks are otherwise matched, born and
    // ended as without gaps, and with g = 0 every result is exactly that.
    // requires: frames >= 0 (a negative value is taken as 0); gapFallDb
    // finite and >= 0 (otherwise the default is kept).
    static constexpr double kDefaultGapFallDb = 6.0;
    void setGap(std::int64_t frames) noexcept { mGap = frames < 0 ? 0 : frames; }
    std::int64_t gap() const noexcept { return mGap; }
    void setGapFallDb(double fallDb) noexcept
    {
        if (fallDb >= 0.0 && fallDb <= 1e300)
        {
            mGapFallDb = fallDb;
        }
    }
    double gapFallDb() const noexcept { return mGapFallDb; }

    // Selects the matcher used by assignGreedy from the next frame on; the
    // state is shared, so the switch may happen between any two frames.
    void setMatcher(Matcher matcher) noexcept { mMatcher = matcher; }
    Matcher matcher() const noexcept { return mMatcher; }

    // The acceptance window of the current matching parameters; unusable
    // when trackProb is outside [0, 1] or NaN, or a variance is not
    // positive (TrackMatching then leaves nothing out).
    const MatchWindow& matchWindow() const noexcept { return mWindow; }

    const ScratchVector<SineTrack>& tracks() const noexcept { return mTracks; }
    std::int64_t currentFrame() const noexcept { return mCurrentFrame; }
    std::int64_t minTrackLength() const noexcept { return mMinTrackLength; }
    std::int64_t nextTrackId() const noexcept { return mNextTrackId; }
    double magRange() const noexcept { return mMagRange; }
    double magVariance() const noexcept { return mMagVariance; }
    double freqRange() const noexcept { return mFreqRange; }
    double freqVariance() const noexcept { return mFreqVariance; }
    double matchProb() const noexcept { return mMatchProb; }
    double birthLowThreshold() const noexcept { return mBirthLowThreshold; }
    double birthHighThreshold() const noexcept { return mBirthHighThreshold; }
    double birthRange() const noexcept { return mBirthRange; }
    std::int64_t retainedHistoryFrames() const noexcept { return mRetainedHistoryFrames; }

  private:
    void accept(SineTrack& track, SinePeak& peak, std::size_t peakIndex)
    {
        track.lastPeak = peakIndex;
        track.peaks.pushBack(peak, historyKeep(), &mHistoryPool);
        track.assigned = true;
        track.missed = 0;
        peak.assigned = true;
    }
    void orderTracksByFrequency();
    void storeParameters(std::int64_t minTrackLength, double birthLowThreshold,
                         double birthHighThreshold, double magRange, double freqRange,
                         double matchProb);
    // assignGreedy up to its deaths.
    void matchAndBirths(ScratchVector<SinePeak>& peaks, double maxDb, FallbackAllocator& allocator);
    void births(const ScratchVector<SinePeak>& peaks, double maxDb);
    void deaths();
    // The death of one track that found no peak in frame `frame`, or its
    // hold over the gap.
    void endOrHold(SineTrack& track, std::int64_t frame);

    void collectReport(ScratchVector<VoicePeak>& report, bool linearMagnitudes) const;
    // Appends the track's entry of the report for frame `frame` (>= 0), if
    // it has one.
    inline void reportTrack(const SineTrack& track, std::int64_t frame,
                            ScratchVector<VoicePeak>& report, bool linearMagnitudes) const;
    // Removes the tracks from mTracks[kept] on (moved from, or released)
    // and counts the frame for the pool.
    void dropPruned(std::size_t kept);

    // How many newest entries every history must keep right now.
    std::int64_t historyKeep() const noexcept
    {
        return mRetainedHistoryFrames > mMinTrackLength ? mRetainedHistoryFrames : mMinTrackLength;
    }

    FallbackAllocator* mAllocator;
    std::int64_t mRetainedHistoryFrames = kRetainedHistoryFrames;

    std::int64_t mMinTrackLength = 1;
    std::int64_t mCurrentFrame = 0;
    ScratchVector<SineTrack> mTracks;
    double mMagRange = 0.0;
    double mMagVariance = 0.0;
    double mFreqRange = 0.0;
    double mFreqVariance = 0.0;
    double mMatchProb = 0.0;
    std::int64_t mNextTrackId = 1;
    double mBirthLowThreshold = 0.0;
    double mBirthHighThreshold = 0.0;
    double mBirthRange = 0.0;

    Matcher mMatcher = Matcher::Fast;
    std::int64_t mGap = 0;
    double mGapFallDb = kDefaultGapFallDb;
    MatchWindow mWindow;
    TrackMatching mMatching;
    // The matching problem's lists, kept from frame to frame: the last peak
    // of every active track, each one's index in mTracks, and the pairs the
    // matcher accepted.
    ScratchVector<SinePeak> mTrackEnds;
    ScratchVector<std::size_t> mActiveTracks;
    ScratchVector<MatchPair> mAccepted;
    // The active tracks (indices into mTrackEnds) by the position of their
    // last peak in the previous frame's list, which is their frequency
    // order when that list came in frequency order, as it usually does;
    // and the list's length, with one slot per position for the ordering.
    ScratchVector<std::size_t> mTracksByFreq;
    ScratchVector<std::size_t> mPeakSlots;
    std::size_t mLastPeakCount = 0;
    // The rings of every history, recycled from track to track.
    HistoryPool mHistoryPool;
};

} // namespace tarno::algorithm
