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
// for any minTrackLength up to the window.
//
// Order among equal costs, which the algorithm leaves open, is fixed here:
// ties go to the earlier track in the list, then to the earlier peak in the
// input. The result is then the same on every standard library, and the two
// matchers below give identical results even where costs tie.
//
// Two matchers give the same result. Matcher::Reference is the algorithm
// read literally: every (active track, peak) pair is a candidate and all of
// them are sorted, quadratic in the peak count. Matcher::Fast leaves out the
// pairs that cannot be accepted before sorting: it keeps the frame's peaks
// sorted by frequency and, per track, looks only at those within the
// computed acceptance window (MatchWindow), then applies the exact acceptance
// test to each survivor. When the pairs within reach of a frame pass
// candidateBudget() (a dense frame: thousands of peaks within one another's
// reach), it does not list them but runs the same greedy walk lazily, one
// best free candidate per track in a priority queue, in memory linear in the
// frame; see matchDense.
//
// The tracker knows nothing of voices, hosts or parameter objects; the
// client hands it plain numbers every frame. One thread at a time.

#include "algorithms/MatchWindow.hpp"
#include "algorithms/SinePeak.hpp"
#include "algorithms/SineTrack.hpp"
#include "algorithms/VoicePeak.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace tarno::algorithm
{

class PartialTracking
{
  public:
    // Every history keeps at least its newest max(kRetainedHistoryFrames,
    // minTrackLength) peaks. Any minTrackLength up to this many frames, set
    // at any time, reads exactly what the untrimmed history would give.
    // 65536 frames is over 12 minutes at a hop of 512 samples at 44.1 kHz;
    // a history at full window costs 1 MiB.
    static constexpr std::int64_t kRetainedHistoryFrames = 65536;

    enum class Matcher
    {
        Reference, // every pair a candidate, all sorted: the baseline
        Fast,      // only pairs inside the acceptance window: same result (default)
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

    // The report's linear magnitude of a level: 10^(levelDb / 20).
    static double magnitudeOfLevel(double levelDb) noexcept
    {
        return std::pow(10.0, levelDb / 20.0);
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

    // Most pairs within reach the fast matcher looks at in one frame; a
    // frame with more takes the lazy walk instead, which gives the same
    // result. The benchmark's 4096-peak frames, spread over the audio band,
    // have up to about 95 000 at trackProb 0.5 and 206 000 at 0.9; a crowded
    // frame wastes at most this many looks before it turns. Settable so
    // that tests can send small frames down that path.
    static constexpr std::size_t kDefaultCandidateBudget = std::size_t{1} << 18;
    void setCandidateBudget(std::size_t budget) noexcept { mCandidateBudget = budget; }
    std::size_t candidateBudget() const noexcept { return mCandidateBudget; }

    // Selects the matcher used by assignGreedy from the next frame on; the
    // state is shared, so the switch may happen between any two frames.
    void setMatcher(Matcher matcher) noexcept { mMatcher = matcher; }
    Matcher matcher() const noexcept { return mMatcher; }

    // The acceptance window of the current matching parameters; unusable
    // (and the fast matcher falls back to the reference) when trackProb is
    // outside [0, 1] or a variance is not positive.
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
    // One (track, peak) pair of the frame; indices into mTracks and peaks.
    struct Candidate
    {
        double cost;
        std::size_t track;
        std::size_t peak;
    };

    // The fast matcher's candidate, packed so that its order is two integer
    // comparisons: the cost's bit pattern (ordered like the cost, since an
    // accepted cost is never negative or NaN), then track, then peak.
    struct PackedCandidate
    {
        std::uint64_t costBits;
        std::uint64_t trackAndPeak; // track << 32 | peak
    };

    static bool packedBefore(const PackedCandidate& a, const PackedCandidate& b) noexcept
    {
        return a.costBits != b.costBits ? a.costBits < b.costBits : a.trackAndPeak < b.trackAndPeak;
    }

    // A peak of the frame by frequency, for the fast matcher's search.
    struct PeakKey
    {
        double freq;
        double logMag;
        std::size_t peak;
    };

    // Peaks of equal frequency and level (compared with ==, under which
    // every cost is the same): positions [begin, end) of the peak order,
    // whose peak indices ascend.
    struct PeakClass
    {
        double freq;
        double logMag;
        std::size_t begin;
        std::size_t end;
    };

    // A node of the lazy walk's 2-d tree over the peak classes. The tree is
    // implicit in the slots of mClassTree: the node over slots [lo, hi) sits
    // at slot lo + (hi - lo) / 2 and holds that slot's class, the bounds of
    // frequency and level over [lo, hi), and how many classes there still
    // have a free peak.
    struct ClassNode
    {
        double freqLow;
        double freqHigh;
        double magLow;
        double magHigh;
        std::size_t peakClass;
        std::size_t live;
        bool classLive;
    };

    // A track's best free acceptable candidate, as the lazy walk last saw it.
    struct Head
    {
        double cost;
        std::size_t track;
        std::size_t peak;
        std::size_t position; // of the peak in the peak order
        std::size_t peakClass;
    };

    // Cost ascending, ties by track then peak: a strict weak order as long
    // as no cost is NaN.
    static bool precedes(const Candidate& a, const Candidate& b) noexcept;

    void matchReference(ScratchVector<SinePeak>& peaks, FallbackAllocator& allocator);
    void matchFast(ScratchVector<SinePeak>& peaks);
    void matchDense(ScratchVector<SinePeak>& peaks);
    void buildClassTree(std::size_t lo, std::size_t hi);
    bool findHead(std::size_t track, Head& head);
    void searchClassTree(std::size_t lo, std::size_t hi, std::size_t track, const SinePeak& last,
                         Head& head, bool& found);
    double costFloor(const ClassNode& node, const SinePeak& last) const noexcept;
    bool passOver(double floor, const Head& head, bool found) const noexcept;
    void retireClass(std::size_t peakClass);
    bool costsAreUniform() const noexcept;
    void matchUniform(ScratchVector<SinePeak>& peaks);
    void accept(SineTrack& track, SinePeak& peak);
    void births(const ScratchVector<SinePeak>& peaks, double maxDb);
    void deaths();

    void collectReport(ScratchVector<VoicePeak>& report, bool linearMagnitudes) const;

    // How many newest entries every history must keep right now.
    std::int64_t historyKeep() const noexcept;

    // Storage of pruned histories waiting for newborn tracks. Rings of up
    // to 1024 entries (16 KiB) are kept, so that tracks lasting many seconds
    // hand their rings on instead of each growing its own, and only so many
    // (4 MiB at most): a frame's births rarely need more, and a long-lived
    // track's ring is not worth hoarding.
    static constexpr std::size_t kMaxSpareHistories = 256;
    static constexpr std::size_t kMaxSpareCapacity = 1024;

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
    MatchWindow mWindow;
    // Per-frame lists of the fast matcher, kept from frame to frame so that
    // a steady stream makes no heap requests for them.
    ScratchVector<PeakKey> mPeakOrder;
    ScratchVector<PackedCandidate> mCandidates;
    ScratchVector<std::size_t> mTrackBest;    // per track with candidates: its first
    ScratchVector<PackedCandidate> mPeakBest; // per peak: its first candidate
    std::size_t mCandidateBudget = kDefaultCandidateBudget;
    // The lazy walk's lists, empty unless a dense frame came by.
    ScratchVector<PeakClass> mPeakClasses;
    ScratchVector<std::size_t> mNextFreePosition; // union-find over the peak order
    ScratchVector<ClassNode> mClassTree;
    ScratchVector<std::size_t> mClassSlot; // per class: its slot in mClassTree
    ScratchVector<Head> mHeads;
    // matchUniform's lists: least free peak index per node of a segment
    // tree over the peak order, and each peak's position in that order.
    ScratchVector<std::size_t> mLeastFreePeak;
    ScratchVector<std::size_t> mPeakPosition;
    ScratchVector<TrackHistory> mSpareHistories;
};

} // namespace tarno::algorithm
