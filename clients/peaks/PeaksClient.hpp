#pragma once

// PeaksClient is the analyser behind tarno.peaks~: one signal in, and every
// hop one frame of spectral peaks out, as two lists of equal length
// (frequencies in Hz and linear sine amplitudes, loudest first), the frame
// the voice objects take on their two inlets. A frame where nothing passes
// the threshold, silence included, is still a frame: two empty lists.
//
// The analysis runs on the audio thread, but the outlets must be called
// from the scheduler, so a finished frame goes into a FrameQueue and the
// binding's clock takes it out. The analysis state (the FFT plan, the
// buffers, the input so far) is a PeakAnalyser built from the parameters
// off the audio thread and handed over through an atomic pointer; the audio
// thread takes a new one at the start of a vector, carries the input over
// into it (every analysis keeps the input of the longest window, so frames
// go on at their pace even when the window grows: no gap, no click), and
// hands the old one back through a second pointer, to be freed off the
// audio thread.
// A new state is taken only once the one before last has been freed, so
// nothing is ever lost or freed twice, and none of this waits.
//
// Threads, and who calls what:
//   - construction, prepare, parametersChanged, clear, the destructor and
//     moves: non-audio threads (the host's main thread, its scheduler),
//     never two at once (the binding's critical region serialises them);
//     heap requests allowed. Moves and the destructor only while the audio
//     thread is not in perform.
//   - perform: the audio thread only. No heap request, lock, post or
//     anything that can block; noexcept.
//   - popFrame: one thread at a time (the clock's, on the scheduler); it
//     may run while perform and the other non-audio calls do.
//   - dropped, delaySamples and the channel description: any thread.
//
// A binding whose lock a frame's sending also takes builds the new
// analysis away from that lock, in three steps: under it orderAnalysis
// (which also re-clamps the hop) says what to build; then, anywhere,
// buildAnalysis builds it (the heap requests); then, under the lock again,
// install hands it to the audio thread and gives back what can be freed,
// to be freed away from the lock. prepare and parametersChanged are those
// steps in one call, for a caller with no such lock.
//
// What the binding calls, and when:
//   1. at creation, after the parameters hold their creation values: the
//      constructor (the frame queue is made here);
//   2. after every stored parameter change: parametersChanged, and print
//      its warnings as it prints an attribute's (it re-clamps the hop when
//      the size shrank under it, so touch the hop attribute too);
//   3. at the audio set-up (dsp64, before audio starts): prepare, then add
//      its perform routine, which calls perform and, when it returns true,
//      sets the clock;
//   4. in the clock routine: popFrame until it returns kNoFrame, sending
//      each frame magnitudes first (middle outlet), then frequencies (left);
//   5. "clear": clear; read-only attributes: delaySamples and dropped;
//   6. at free: stop the clock and leave the signal chain first, then
//      destroy the client.

#include "analysis/PeakAnalyser.hpp"
#include "clients/common/Message.hpp"
#include "clients/common/ReadOnlyValue.hpp"
#include "clients/common/Result.hpp"
#include "clients/peaks/FrameQueue.hpp"
#include "clients/peaks/PeaksParameters.hpp"
#include "core/TarnoContext.hpp"
#include "core/TarnoTensorView.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace tarno::client::peaks
{

class PeaksClient
{
  public:
    using ParamDescType = PeaksDescriptorSet;
    using ParamSetViewType = PeaksParameterView;

    // The signal inlets the object needs, known before it is built.
    static constexpr long kSignalInlets = 1;

    // What a new analysis is built from: the settings, the sample rate, and
    // the order's place among all orders of this client.
    struct AnalysisOrder
    {
        analysis::AnalysisSettings settings;
        double sampleRate = 0.0;
        std::uint64_t number = 0;
    };

    // What install leaves to be freed away from the binding's lock: the
    // order it was given when a later one is in already, an offer the audio
    // thread never took, an analysis it gave back.
    struct Leftovers
    {
        std::unique_ptr<analysis::PeakAnalyser> unused;
        std::unique_ptr<analysis::PeakAnalyser> displaced;
        std::unique_ptr<analysis::PeakAnalyser> retired;
    };

    // Frames the queue holds before the oldest is written over: at a hop of
    // 512 samples and 44.1 kHz, 93 ms of a scheduler that does not run.
    static constexpr std::size_t kQueueFrames = 8;
    static constexpr std::int64_t kNoFrame = FrameQueue::kNoFrame;

    static constexpr const ParamDescType& getParameterDescriptors() noexcept
    {
        return peaksParameters;
    }

    // "clear": forgets the input buffered so far; the next frame comes once
    // a whole window of new input has arrived.
    static auto getMessageDescriptors()
    {
        return std::make_tuple(makeMessage("clear", &PeaksClient::clear));
    }

    // requires: params outlives the client (or is re-pointed with setParams).
    // Nothing is analysed before prepare. throws: std::bad_alloc.
    PeaksClient(ParamSetViewType& params, TarnoContext& context);
    ~PeaksClient();
    PeaksClient(PeaksClient&&) noexcept;
    PeaksClient& operator=(PeaksClient&&) noexcept;
    PeaksClient(const PeaksClient&) = delete;
    PeaksClient& operator=(const PeaksClient&) = delete;

    void setParams(ParamSetViewType& params) noexcept { mParams = &params; }

    // Channel description, read by the host binding; the signal inlet is
    // kSignalInlets.
    std::int64_t controlChannelsIn() const noexcept { return 0; }
    std::int64_t controlChannelsOut() const noexcept { return 2; }
    std::int64_t maxControlChannelsOutSize() const noexcept { return kMaxPeaks; }
    const std::vector<const char*>& inputLabels() const noexcept { return mInputLabels; }
    const std::vector<const char*>& outputLabels() const noexcept { return mOutputLabels; }

    // Non-audio thread, before audio starts (and at every audio set-up):
    // builds the analysis for this sample rate from the parameters. Any
    // vector length works later (the input is buffered by the analysis), so
    // maxVectorSize sizes nothing.
    // returns: an error, and no analysis, for a rate that is not positive.
    // throws: std::bad_alloc.
    Result prepare(double sampleRate, long maxVectorSize);

    // Non-audio thread, after any parameter was stored: re-clamps the hop
    // against the size and, once prepared, hands a new analysis over to the
    // audio thread, which takes it within a vector or two.
    // returns: the warning of a re-clamped hop, or ok. throws: std::bad_alloc.
    Result parametersChanged();

    // Non-audio thread: the audio set-up's sample rate, before its order.
    // returns: an error, and the rate unchanged, for a rate that is not
    // positive and finite.
    Result setSampleRate(double sampleRate);

    // Non-audio thread, after any parameter was stored or the rate set:
    // re-clamps the hop against the size, its warning into `report`.
    // returns: the analysis the parameters ask for now, or nothing before a
    // rate is set.
    std::optional<AnalysisOrder> orderAnalysis(Result* report);

    // Any thread, touching no client: the analysis an order asks for.
    // throws: std::bad_alloc.
    static std::unique_ptr<analysis::PeakAnalyser> buildAnalysis(const AnalysisOrder& order);

    // Non-audio thread: hands the analysis to the audio thread, unless an
    // analysis of a later order was handed over already.
    [[nodiscard]] Leftovers install(const AnalysisOrder& order,
                                    std::unique_ptr<analysis::PeakAnalyser> built) noexcept;

    // Audio thread: `count` samples (none may be null when count > 0).
    // returns: true when at least one frame was queued.
    bool perform(const double* samples, long count) noexcept;

    // The clock's thread: the oldest queued frame into outputs[0]
    // (frequencies) and outputs[1] (magnitudes), as much as they hold; too
    // few views take nothing. Also frees a retired analysis.
    // returns: the frame's peak count, or kNoFrame when none is queued.
    std::int64_t popFrame(TarnoTensorViewList& outputs) noexcept;

    // Frames lost because the clock fell a whole queue behind; counted when
    // popFrame finds them.
    std::int64_t dropped() const noexcept;

    // Samples a frame's peaks lag the newest input with these parameters:
    // from the window's centre, the time the frame stands for, to its end.
    // The binding's vector and clock come on top.
    static std::int64_t delaySamples(const ParamSetViewType& params) noexcept;

    // "delay", in samples, and "dropped", beside the parameters in every
    // host.
    static constexpr std::array<ReadOnlyValue<PeaksClient>, 2> getReadOnlyValues() noexcept
    {
        return {{{"delay", "Delay (samples)",
                  [](const PeaksClient&, const ParamSetViewType& params)
                  { return delaySamples(params); }},
                 {"dropped", "Dropped Frames",
                  [](const PeaksClient& client, const ParamSetViewType&)
                  { return client.dropped(); }}}};
    }

    // The analysis settings the parameters stand for; a value no constraint
    // has seen (or a NaN) is clamped or replaced by its default here.
    static analysis::AnalysisSettings settingsOf(const ParamSetViewType& params) noexcept;

    // Non-audio thread; perform empties the input at its next vector.
    MessageResult<void> clear();

  private:
    struct Core;

    ParamSetViewType* mParams;
    std::unique_ptr<Core> mCore;
    std::vector<const char*> mInputLabels;
    std::vector<const char*> mOutputLabels;
};

} // namespace tarno::client::peaks
