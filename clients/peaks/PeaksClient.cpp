#include "clients/peaks/PeaksClient.hpp"

#include "analysis/FrameSpectrum.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tarno::client::peaks
{
namespace
{

using analysis::PeakAnalyser;

template <std::size_t I> double defaultOf() noexcept
{
    return peaksParameters.entry<I>().defaultValue;
}

std::size_t clampedCount(std::int64_t value, std::int64_t low, std::int64_t high) noexcept
{
    return static_cast<std::size_t>(std::clamp(value, low, high));
}

} // namespace

// What the audio thread shares with the others. `pending` carries a new
// analysis to the audio thread, `retired` the one it replaced back; only
// the audio thread touches `active` while audio runs.
struct PeaksClient::Core
{
    Core() : queue(kQueueFrames, kMaxPeaks) {}
    ~Core()
    {
        delete active;
        delete pending.load();
        delete retired.load();
    }

    // Non-audio: frees whatever the audio thread handed back.
    void freeRetired() noexcept { delete retired.exchange(nullptr, std::memory_order_acq_rel); }

    // Non-audio: offers a new analysis of the given order; an offer not yet
    // taken is displaced, and one of an earlier order than the last is not
    // made. Whatever is left over goes back to the caller.
    Leftovers offer(std::uint64_t order, std::unique_ptr<PeakAnalyser> fresh) noexcept
    {
        Leftovers left;
        left.retired.reset(retired.exchange(nullptr, std::memory_order_acq_rel));
        if (order <= lastOffered)
        {
            left.unused = std::move(fresh);
            return left;
        }
        lastOffered = order;
        left.displaced.reset(pending.exchange(fresh.release(), std::memory_order_acq_rel));
        return left;
    }

    // Audio thread, at the start of a vector. Waits (by not taking it) while
    // the last retired analysis has not been freed, so that one slot always
    // suffices.
    void takeOffer() noexcept
    {
        if (retired.load(std::memory_order_acquire) != nullptr)
            return;
        PeakAnalyser* next = pending.exchange(nullptr, std::memory_order_acq_rel);
        if (next == nullptr)
            return;
        if (active != nullptr)
            next->continueFrom(*active);
        retired.store(active, std::memory_order_release);
        active = next;
    }

    FrameQueue queue;
    std::atomic<PeakAnalyser*> pending{nullptr};
    std::atomic<PeakAnalyser*> retired{nullptr};
    PeakAnalyser* active = nullptr;
    std::atomic<bool> clearRequested{false};
    // The non-audio side's own: the rate (0 until set), the number of the
    // last order given and of the last offered.
    double sampleRate = 0.0;
    std::uint64_t lastOrder = 0;
    std::uint64_t lastOffered = 0;
};

PeaksClient::PeaksClient(ParamSetViewType& params, TarnoContext&)
    : mParams(&params), mCore(std::make_unique<Core>()), mInputLabels{"sound to analyse"},
      mOutputLabels{"peak frequencies (Hz)", "peak magnitudes (linear)"}
{
}

PeaksClient::~PeaksClient() = default;
PeaksClient::PeaksClient(PeaksClient&&) noexcept = default;
PeaksClient& PeaksClient::operator=(PeaksClient&&) noexcept = default;

analysis::AnalysisSettings PeaksClient::settingsOf(const ParamSetViewType& params) noexcept
{
    analysis::AnalysisSettings s;
    s.windowSize = clampedCount(params.get<kSize>(), kMinSize, kMaxSize);
    s.hop = clampedCount(params.get<kHop>(), 1, static_cast<std::int64_t>(s.windowSize));
    const std::size_t padding = clampedCount(params.get<kPadding>(), 1, kMaxPadding);
    s.fftSize = analysis::fastFftSize(padding * s.windowSize);
    s.window = params.get<kWindow>() == kHann ? analysis::WindowKind::hann
                                              : analysis::WindowKind::blackmanHarris;
    s.maxPeaks = clampedCount(params.get<kNumPeaks>(), 1, kMaxPeaks);
    const double threshold = params.get<kThreshold>();
    s.thresholdDb =
        std::isfinite(threshold) ? std::clamp(threshold, -144.0, 0.0) : defaultOf<kThreshold>();
    const double minFreq = params.get<kMinFreq>();
    s.minFreqHz = minFreq >= 0.0 ? minFreq : std::isnan(minFreq) ? defaultOf<kMinFreq>() : 0.0;
    const double maxFreq = params.get<kMaxFreq>();
    s.maxFreqHz = maxFreq >= 0.0 ? maxFreq : std::isnan(maxFreq) ? defaultOf<kMaxFreq>() : 0.0;
    return s;
}

std::int64_t PeaksClient::delaySamples(const ParamSetViewType& params) noexcept
{
    const auto size = static_cast<std::int64_t>(settingsOf(params).windowSize);
    return size - size / 2;
}

Result PeaksClient::setSampleRate(double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return Result(Result::kError, "no analysis at a sample rate of ", sampleRate);
    mCore->sampleRate = sampleRate;
    return {};
}

std::optional<PeaksClient::AnalysisOrder> PeaksClient::orderAnalysis(Result* report)
{
    if (mParams->keepConstrained())
        mParams->set<kHop>(mParams->get<kHop>(), report);
    if (!(mCore->sampleRate > 0.0))
        return std::nullopt;
    return AnalysisOrder{settingsOf(*mParams), mCore->sampleRate, ++mCore->lastOrder};
}

std::unique_ptr<analysis::PeakAnalyser> PeaksClient::buildAnalysis(const AnalysisOrder& order)
{
    return std::make_unique<PeakAnalyser>(order.settings, order.sampleRate, kMaxSize);
}

PeaksClient::Leftovers PeaksClient::install(const AnalysisOrder& order,
                                            std::unique_ptr<analysis::PeakAnalyser> built) noexcept
{
    return mCore->offer(order.number, std::move(built));
}

Result PeaksClient::prepare(double sampleRate, long)
{
    Result result = setSampleRate(sampleRate);
    if (result.status() == Result::kError)
        return result;
    parametersChanged();
    return result;
}

Result PeaksClient::parametersChanged()
{
    Result report;
    if (const auto order = orderAnalysis(&report))
    {
        // With no lock to keep short, what is left over is freed at once.
        const Leftovers left = install(*order, buildAnalysis(*order));
        static_cast<void>(left);
    }
    return report;
}

bool PeaksClient::perform(const double* samples, long count) noexcept
{
    Core& core = *mCore;
    core.takeOffer();
    PeakAnalyser* analyser = core.active;
    const bool clearing = core.clearRequested.exchange(false, std::memory_order_acq_rel);
    if (analyser == nullptr || count <= 0)
        return false;
    if (clearing)
        analyser->clear();
    bool queued = false;
    analyser->push(samples, static_cast<std::size_t>(count),
                   [&](const std::vector<analysis::SpectralPeak>& peaks)
                   {
                       core.queue.push(peaks);
                       queued = true;
                   });
    return queued;
}

std::int64_t PeaksClient::popFrame(TarnoTensorViewList& outputs) noexcept
{
    mCore->freeRetired();
    if (outputs.size() < 2)
        return kNoFrame;
    return mCore->queue.pop(outputs[0], outputs[1]);
}

std::int64_t PeaksClient::dropped() const noexcept
{
    return mCore->queue.dropped();
}

MessageResult<void> PeaksClient::clear()
{
    mCore->clearRequested.store(true, std::memory_order_release);
    return {};
}

} // namespace tarno::client::peaks
