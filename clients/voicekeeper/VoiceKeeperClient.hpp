#pragma once

// VoiceKeeperClient gives the same voices as the voice allocator (the same
// tracker, inputs, outputs and state codes) but keeps them steady when more
// partials are reportable than there are slots.
//
// The allocator keeps, every frame, the first numVoices tracks of the
// priority order and cuts the rest, so two tracks a fraction of a dB apart
// can swap a voice every frame and a one-frame peak can push out a steady
// partial. The keeper instead treats a sounding track as an incumbent:
//   - a free slot goes at once to the best contender;
//   - with every slot taken, the contender ranked j-th takes the voice of
//     the j-th weakest sounding track once it outranks that place, in the
//     two level orders by at least `margin` dB;
//   - in the level orders, what a swap is worth sets how soon it may
//     happen. A contender within kLoudBandDb of the frame's loudest track
//     takes the voice at once; further down, where a swap adds little to
//     the sound but churns as much, the margin grows by its own size for
//     every kQuietMarginGrowthDb, and the contender must outrank the place
//     for `hold` consecutive frames, or lead it by kOnsetLeadDb plus that
//     growth (an onset), unless it is in its track's first frame (a new
//     partial). A contender that falls short in one frame starts counting
//     again. A settled contender (its track kSettledFrames old) needs
//     kSettledMarginShare more margin against a track that is not held,
//     and takes a voice at once only within kSettledBandDb of the loudest:
//     swaps between partials that both go on add least. In the frequency
//     order every contender waits `hold` frames;
//   - held voices (see below) count as the weakest, whatever their rank;
//   - no A, B, A: with hold > 1 a voice never starts on a slot that
//     started in the previous frame by taking over from a voice within a
//     quarter tone (kSamePitchCents) of the new one. The contender takes
//     another free slot, or waits a frame.
//
// Gaps are bridged by the tracker (PartialTracking::setGap): a track that
// misses its peak for up to `gap` frames is held at its last frequency and
// goes on under its own number when a peak within its reach comes back, so
// its voice shows no release and no new attack. While it is held, and no
// later frame is known to bring its partial back, its voice sounds at the
// partial's last level if the frame has a peak within trackFreqRange (or
// a quarter tone) no more than kHiddenBelowDb below that level, under
// which the partial may lie hidden (two partials crossing, a louder
// neighbour taking its peak); otherwise it fades by kHeldFallDb a frame,
// so that a gap costs almost nothing where the partial has ended. A held
// track is not heard going on: in the level orders a contender louder by
// the margin than the level its voice shows takes it at once (a faint
// onset peak must not hold back the next note); a contender more than
// kHeldFadedBandDb below the loudest track must be louder than the partial
// was (a quiet passing peak must not take the voice of a partial that may
// come back). A held track without a voice never starts one (a one-frame
// peak must not become a three-frame contender).
//
// When the tracker does not take the partial back (it came back too far
// from the held peak in level or frequency, or the track's gap ran out)
// the partial's new track inherits the voice: with gap > 0, a voice whose
// track is held or ended passes to the nearest track without a voice within
// a quarter tone and within trackFreqRange of its last frequency. It goes
// on in sustain, unless the heir is louder than the partial's last level by
// more than trackMagRange: then it is a new attack at that pitch, a
// retrigger. For this frame's cut the heir stands at the better of its own
// rank and the voice's.
//
// With gap > 0, one partial keeps one voice when the analysis splits it
// into two peaks (two peaks within a quarter tone are taken for one
// partial): while more tracks wait than slots are free, a track within a
// quarter tone of a sounding track, or of a better contender, gets no voice
// of its own, and a voice passes in sustain to such a track without a
// voice once that is the louder, so the voice follows the stronger peak.
// Two voices on one partial would otherwise lose one where the peaks join
// again, while the partial goes on.
//
// With hold 1, margin 0 and gap 0 the same tracks sound as with the
// allocator under the same order.
//
// The priority has a third order beside the allocator's two: the level
// weighted by the ear's equal-loudness contour at the listening level
// `phon` (EqualLoudness), so that a partial where hearing is most
// sensitive outranks one of the same level where it is not. The default
// is the loudest first, as in the allocator's order 1: on the quality
// benchmark it keeps more of the sound, and of the bass, than the
// perceived order at any listening level.
//
// The client adds no delay of its own: the voices follow the input by
// minTrackLen - 1 frames, the tracker's report delay (delayFrames).
//
// The slots, their queues, the tracker and the outputs are a VoiceBank, the
// same as the allocator's, held through VoiceClientBase, which also gives
// the bindings the channel description; a frame runs the steps named in
// process.

#include "algorithms/PartialTracking.hpp"
#include "algorithms/SineTrack.hpp"
#include "algorithms/VoicePeak.hpp"
#include "clients/common/Message.hpp"
#include "clients/common/ReadOnlyValue.hpp"
#include "clients/common/Result.hpp"
#include "clients/common/VoiceBank.hpp"
#include "clients/common/VoiceClientBase.hpp"
#include "clients/common/VoiceSettings.hpp"
#include "clients/voicekeeper/VoiceKeeperParameters.hpp"
#include "core/ScratchContainers.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensorView.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace tarno::client::voicekeeper
{

class VoiceKeeperClient : public VoiceClientBase
{
  public:
    using ParamDescType = VoiceKeeperDescriptorSet;
    using ParamSetViewType = VoiceKeeperParameterView;

    // In the level orders, a contender this far ahead of the weakest
    // sounding track is an onset and takes its voice at once.
    static constexpr double kOnsetLeadDb = 10.0;
    // In the level orders, a contender within this many dB of the frame's
    // loudest track takes a voice as soon as it leads by the margin; below
    // it the margin grows by its own size for every kQuietMarginGrowthDb
    // further down (marginFor).
    static constexpr double kLoudBandDb = 25.0;
    static constexpr double kQuietMarginGrowthDb = 6.0;
    // In the level orders, a contender whose track has lived this many
    // frames before the reported one (settled) needs this share more
    // margin against a sounding track that is not held, and takes its
    // voice at once only within kSettledBandDb of the loudest track.
    static constexpr std::int64_t kSettledFrames = 5;
    static constexpr double kSettledMarginShare = 1.0 / 3.0;
    static constexpr double kSettledBandDb = 20.0;
    // In the level orders, a held voice stands in the voice cut at the
    // level it shows (faded where no peak could hide its partial) against
    // contenders within this many dB of the loudest track, and at its
    // partial's last level against quieter ones.
    static constexpr double kHeldFadedBandDb = 20.0;
    // A held voice sounds at its partial's last level while the frame has a
    // peak within the tracking reach of it and no more than kHiddenBelowDb
    // below that level, under which the partial may lie hidden; otherwise
    // it fades by kHeldFallDb a held frame.
    static constexpr double kHiddenBelowDb = 6.0;
    static constexpr double kHeldFallDb = 12.0;
    // Within a quarter tone two frequencies are taken for the same pitch.
    static constexpr double kSamePitchCents = 50.0;

    static constexpr const ParamDescType& getParameterDescriptors() noexcept
    {
        return voiceKeeperParameters;
    }

    // The one message, "clear": frees every slot for the current voice
    // count without touching the tracker.
    static auto getMessageDescriptors()
    {
        return std::make_tuple(makeMessage("clear", &VoiceKeeperClient::clear));
    }

    // requires: params outlives the client (or is re-pointed with setParams).
    VoiceKeeperClient(ParamSetViewType& params, TarnoContext& context);

    VoiceKeeperClient(VoiceKeeperClient&&) noexcept = default;
    VoiceKeeperClient& operator=(VoiceKeeperClient&&) noexcept = default;
    VoiceKeeperClient(const VoiceKeeperClient&) = delete;
    VoiceKeeperClient& operator=(const VoiceKeeperClient&) = delete;

    void setParams(ParamSetViewType& params) noexcept { mParams = &params; }

    // Frames the voices lag the input with these parameters: the tracker's
    // report delay, minTrackLen - 1.
    static std::int64_t delayFrames(const ParamSetViewType& params) noexcept;

    // "delay", in frames, beside the parameters in every host.
    static constexpr std::array<ReadOnlyValue<VoiceKeeperClient>, 1> getReadOnlyValues() noexcept
    {
        return {{{"delay", "Delay (frames)",
                  [](const VoiceKeeperClient&, const ParamSetViewType& params)
                  { return delayFrames(params); }}}};
    }

    // One frame: inputs[0] frequencies (Hz), inputs[1] linear magnitudes;
    // entries that are no peak (VoiceBank::isPeak) are skipped. Writes the
    // first numVoices entries of outputs[0] (frequency), [1] (magnitude),
    // [2] (state code). Too few or too short views are tolerated, as in the
    // allocator.
    void process(const TarnoTensorViewList& inputs, TarnoTensorViewList& outputs,
                 TarnoContext& context);

    // Frees every slot for n voices; slots that remain keep their last
    // values, new ones are zero; counts of pressing contenders are dropped.
    // A slot that was sounding and gets no track at the next frame is
    // released then, like any slot whose track ended. Every heap request of
    // the per-slot storage is made here, before any state changes.
    void init(std::int64_t n);

    MessageResult<void> clear();

  private:
    // A reported track of this frame with its rank (higher is better).
    struct Ranked
    {
        algorithm::VoicePeak voice; // mag holds the level in dB until output
        double rank;
        std::int64_t slot;       // the slot it continues, or -1 for a contender
        bool held;               // held over a gap, its partial not (yet) back
        std::int64_t heldFrames; // of the gap so far at the reported frame
        bool restart;            // takes its slot over with a new attack
        bool twin;               // a second track of a sounding or better one's partial
        std::int64_t age;        // frames its track lived before the reported one
    };

    // A slot whose track ended or is held: it may pass to a track of the
    // same pitch.
    struct Orphan
    {
        std::int64_t slot;
        std::size_t ranked; // the held track's entry in mRanked, or kNoEntry
    };
    static constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

    // The last start on a slot: its frame and, for a retrigger, the
    // frequency the slot left (0 otherwise).
    struct SlotStart
    {
        std::int64_t frame = -2;
        double fromHz = 0.0;
    };

    // A track on a slot as the voice cut sees it.
    struct Sitting
    {
        double rank; // a held track's at the level its voice shows
        std::int64_t trackId;
        std::size_t ranked; // its entry in mRanked
    };

    // A contender given a voice this frame, and the slot it starts on.
    struct Admission
    {
        std::size_t ranked; // its entry in mRanked
        std::int64_t slot;
        bool wasFree; // not taken from a sounding track
    };

    // Consecutive frames a contender has outranked its place at the cut.
    struct Pressure
    {
        std::int64_t trackId;
        std::int64_t frames;
    };

    // This frame's parameters beyond the allocator's eight.
    struct KeeperSettings
    {
        std::int64_t hold;
        double marginDb;
        std::int64_t gap;
        bool levelOrder; // priority 1 or 2: the margin and onsets apply
    };

    // The steps of a frame, in the order process runs them (it sorts the
    // lists between them).
    //
    // The report by track number, each entry with its rank and whether it
    // is held over a gap.
    void rankReport(const ScratchVector<algorithm::VoicePeak>& report, std::int64_t minTrackLen);
    // Sounding slots whose track goes on keep it; the others, and those
    // whose track is held, become orphans.
    void keepOrOrphanSlots();
    // Orphans pass to a track of their pitch without a voice, or release.
    void handOver(bool bridging, double trackFreqRange, double trackMagRange);
    // A voice passes to a louder track without a voice within a quarter
    // tone of it, in sustain: the same partial, split in two by the
    // analysis, goes on on its stronger peak.
    void followTwins();
    // While more tracks wait than slots are free, the twins among them
    // marked; mRanked in priority order.
    void markTwinsWhileCrowded();
    // Sets twin on every contender within a quarter tone of a sounding
    // track or of a contender ahead of it; mRanked in priority order.
    void markTwins();
    // The tracks on a slot, for the voice cut.
    void listSitting();
    // Contenders take free slots, or press on the sitting tracks and take
    // their voices by the rules.
    void admitContenders(const KeeperSettings& keeper);
    // The slots show their tracks: continued, taken over, or started.
    void showVoices();

    double rankOf(double freqHz, double levelDb, std::int64_t priority) const noexcept;
    // The lead a contender depthDb below the frame's loudest track needs
    // in the level orders: marginDb within kLoudBandDb, more below.
    static double marginFor(double depthDb, double marginDb) noexcept;
    std::int64_t pressureOf(std::int64_t trackId) const noexcept;
    const algorithm::SineTrack* trackOf(std::int64_t trackId) const noexcept;
    void startVoice(std::int64_t slot, const Ranked& entry, bool retrigger);
    // True when starting a voice of this frequency on the slot now would
    // bring it back to the pitch it left in the previous frame.
    bool wouldFlip(std::int64_t slot, double freqHz) const noexcept;
    void continueVoice(std::int64_t slot, const Ranked& entry);
    // The level a held track shows: its partial's last level while a peak
    // of the frame could hide it, else that level faded.
    double heldLevelDb(const Ranked& entry);

    ParamSetViewType* mParams;

    // Per-frame working storage. What holds at most one entry per slot is
    // sized in init; what follows the tracks grows with the tracker's own
    // list of tracks, with its headroom, so that a steady stream asks
    // nothing of the heap once the tracker has stopped growing.
    ScratchVector<Ranked> mRanked;
    ScratchVector<Sitting> mSitting;
    ScratchVector<Pressure> mPressure;     // last frame's, by track number
    ScratchVector<Pressure> mNextPressure; // this frame's
    ScratchVector<Admission> mAdmitted;
    ScratchVector<std::int64_t> mKeptActive;
    ScratchVector<Orphan> mOrphans;
    ScratchVector<std::size_t> mHeirs;               // indices into mRanked, by frequency
    ScratchVector<SlotStart> mStarts;                // by slot
    ScratchVector<std::size_t> mByFreq;              // indices into mRanked, by frequency
    ScratchVector<std::size_t> mWindow;              // markTwins' sliding window
    ScratchVector<double> mHeardDb;                  // by slot: the level of its last real peak
    ScratchVector<algorithm::SinePeak> mPeaksByFreq; // this frame's, once a held voice asks
    bool mPeaksSorted = false;
    double mReachHz = 0.0;                     // this frame's trackFreqRange
    bool mNoFlips = false;                     // this frame's: hold > 1
    std::int64_t mPriority = kDefaultPriority; // this frame's
    EqualLoudness mLoudness{kDefaultPhon};     // at this frame's listening level
};

} // namespace tarno::client::voicekeeper
