/*
 * Scores one resynthesis run in two independent passes. spectralFigures compares power spectra of
 * input and output window by window, while voiceFigures walks the voice frames against the
 * analysed peaks and the known onsets without touching audio. Each fills its own fields of
 * QualityFigures and leaves the rest at zero, so a full set needs both results merged. startsRun
 * is the one definition of a run's beginning, shared by the run, flip and onset counts.
 */
#include "QualityMetrics.hpp"

#include "analysis/FrameSpectrum.hpp"
#include "clients/common/PitchDistance.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarno::bench
{
namespace
{

using tools::SlotFrame;
using tools::SlotState;

constexpr double kNearCents = 50.0;
constexpr double kJumpCents = 100.0;
constexpr long kShortRun = 3;
constexpr long kOnsetEarlyFrames = 2;
constexpr long kOnsetLateFrames = 20;

// An attack or retrigger starts a run even on a slot that was already sounding. Any other sounding
// state starts one only after a silent frame or at the stream's first frame, where before is null.
bool startsRun(const SlotFrame& now, const SlotFrame* before)
{
    if (!tools::sounding(now.state))
        return false;
    return now.state == SlotState::attack || now.state == SlotState::retrigger ||
           before == nullptr || !tools::sounding(before->state);
}

bool hasPeakNear(const analysis::PeakFrame& frame, double freqHz)
{
    for (const auto& p : frame.peaks)
        if (client::centsApart(p.freqHz, freqHz) < kNearCents)
            return true;
    return false;
}

} // namespace

QualityFigures spectralFigures(const std::vector<float>& input, const std::vector<float>& output,
                               const FrameTiming& timing)
{
    // x and y below are held by reference and read together, so each signal gets its own spectrum
    // object.
    analysis::FrameSpectrum inSpectrum(analysis::WindowKind::hann, timing.windowSize,
                                       timing.windowSize);
    analysis::FrameSpectrum outSpectrum(analysis::WindowKind::hann, timing.windowSize,
                                        timing.windowSize);
    // Zero padding lets the loop bound on input.size() hold for both signals, and input energy
    // past the output's end counts fully as error.
    std::vector<float> aligned(input.size(), 0.0f);
    std::copy_n(output.begin(), std::min(output.size(), input.size()), aligned.begin());
    const double binHz = timing.sampleRate / static_cast<double>(timing.windowSize);
    // With the default timing a bin is 44100 / 2048 = 21.53 Hz wide, so 10000 Hz gives bin 464,
    // under the cap of 1024.
    const auto lastBin =
        std::min(timing.windowSize / 2, static_cast<std::size_t>(timing.maxFreqHz / binHz));
    double signal = 0.0;
    double error = 0.0;
    double lowIn = 0.0;
    double lowOut = 0.0;
    // Only whole windows count: a shorter tail is left out. The hop must be above zero for the
    // loop to end.
    for (std::size_t start = 0; start + timing.windowSize <= input.size(); start += timing.hop)
    {
        const std::vector<double>& x = inSpectrum.compute(input.data() + start);
        const std::vector<double>& y = outSpectrum.compute(aligned.data() + start);
        for (std::size_t k = 0; k <= lastBin; ++k)
        {
            // The spectra are powers; the error is of the magnitudes.
            const double difference = std::sqrt(x[k]) - std::sqrt(y[k]);
            signal += x[k];
            error += difference * difference;
            // With the default timing this takes bins 0 to 7 (150.7 Hz); bin 8 lies at 172.3 Hz.
            if (static_cast<double>(k) * binHz < kLowBandHz)
            {
                lowIn += x[k];
                lowOut += y[k];
            }
        }
    }
    QualityFigures fig;
    fig.snrDb =
        error > 0.0 ? 10.0 * std::log10(signal / error) : std::numeric_limits<double>::infinity();
    fig.lowShare = signal > 0.0 ? lowIn / signal : 0.0;
    // The floor keeps the logarithm finite: a fully lost bass reads as -300 dB.
    fig.lowBandDb = lowIn > 0.0 ? 10.0 * std::log10(std::max(lowOut, lowIn * 1e-30) / lowIn) : 0.0;
    return fig;
}

double spectralSnrDb(const std::vector<float>& input, const std::vector<float>& output,
                     const FrameTiming& timing)
{
    return spectralFigures(input, output, timing).snrDb;
}

QualityFigures voiceFigures(const std::vector<analysis::PeakFrame>& peaks,
                            const tools::VoiceStream& voices, const std::vector<KnownOnset>& onsets,
                            const FrameTiming& timing)
{
    QualityFigures fig;
    const auto& frames = voices.frames;
    // The two streams may differ in length; voiced energy uses their common part, while the slot
    // pass below covers every voice frame.
    const std::size_t count = std::min(frames.size(), peaks.size());

    // Voiced energy: each sounding voice claims the nearest unclaimed peak.
    double total = 0.0;
    double voiced = 0.0;
    std::vector<char> claimed;
    for (std::size_t k = 0; k < count; ++k)
    {
        const auto& framePeaks = peaks[k].peaks;
        claimed.assign(framePeaks.size(), 0);
        for (const auto& p : framePeaks)
            total += p.magLinear * p.magLinear;
        // Claims are greedy in slot order: a later slot near a peak already claimed must take
        // another within range or gets none.
        for (const SlotFrame& slot : frames[k])
        {
            if (!tools::sounding(slot.state))
                continue;
            std::size_t best = framePeaks.size();
            // Starting at the limit makes this both the range test and the running minimum; best
            // stays at size() when nothing qualifies.
            double bestCents = kNearCents;
            for (std::size_t i = 0; i < framePeaks.size(); ++i)
            {
                const double c = client::centsApart(framePeaks[i].freqHz, slot.freqHz);
                if (!claimed[i] && c < bestCents)
                {
                    bestCents = c;
                    best = i;
                }
            }
            if (best < framePeaks.size())
            {
                claimed[best] = 1;
                voiced += framePeaks[best].magLinear * framePeaks[best].magLinear;
            }
        }
    }
    fig.voicedFraction = total > 0.0 ? voiced / total : 0.0;

    // Per slot: runs, short runs, jumps, live tracks taken, flips.
    for (std::size_t s = 0; s < voices.slots; ++s)
    {
        long runLength = 0;
        for (std::size_t k = 0; k < frames.size(); ++k)
        {
            const SlotFrame& now = frames[k][s];
            const SlotFrame* before = k > 0 ? &frames[k - 1][s] : nullptr;
            const bool wasSounding = before != nullptr && tools::sounding(before->state);
            const bool start = startsRun(now, before);
            // This must come before runLength is updated below, as it still holds the ended run's
            // length. A retrigger ends one run and starts the next in the same frame.
            if (wasSounding && (start || !tools::sounding(now.state)))
            {
                // The run on this slot ends here.
                if (runLength < kShortRun)
                    ++fig.shortRuns;
                if (k < peaks.size() && hasPeakNear(peaks[k], before->freqHz))
                    ++fig.takenLive;
            }
            if (start)
            {
                // For a flip, 440 Hz, then a new run at 660 Hz, then a new run at 441 Hz counts
                // once, as 441 is about 4 cents from 440.
                ++fig.runs;
                runLength = 1;
                // A, then B, then back near A: a change at k - 1 and at k.
                if (k >= 2 && startsRun(frames[k - 1][s], &frames[k - 2][s]) &&
                    tools::sounding(frames[k - 2][s].state) &&
                    client::centsApart(now.freqHz, frames[k - 2][s].freqHz) < kNearCents)
                    ++fig.flips;
            }
            else if (tools::sounding(now.state))
            {
                ++runLength;
                // before cannot be null here, since a sounding first frame takes the start branch.
                if (client::centsApart(now.freqHz, before->freqHz) > kJumpCents)
                    ++fig.jumps;
            }
            else
            {
                runLength = 0;
            }
        }
    }

    // Onsets, in frames from the first frame centred past them.
    const double centre = static_cast<double>(timing.firstFrameSample);
    const double hop = static_cast<double>(timing.hop);
    double delaySum = 0.0;
    for (const KnownOnset& onset : onsets)
    {
        // An onset at 0.5 s is sample 22050; (22050 - 1024) / 512 = 41.07, so first is 42.
        const auto first =
            static_cast<long>(std::ceil((onset.timeSec * timing.sampleRate - centre) / hop));
        const auto last = std::min(
            first + kOnsetLateFrames,
            static_cast<long>(std::floor((onset.endSec * timing.sampleRate - centre) / hop)));
        bool found = false;
        // Frames are searched in time order and the first match stops both loops. Runs are not
        // claimed, so one run can satisfy two onsets.
        for (long k = std::max(0L, first - kOnsetEarlyFrames);
             k <= last && k < static_cast<long>(frames.size()) && !found; ++k)
        {
            const auto uk = static_cast<std::size_t>(k);
            for (std::size_t s = 0; s < voices.slots && !found; ++s)
            {
                const SlotFrame* before = uk > 0 ? &frames[uk - 1][s] : nullptr;
                if (startsRun(frames[uk][s], before) &&
                    client::centsApart(frames[uk][s].freqHz, onset.freqHz) < kNearCents)
                {
                    found = true;
                    // An early run adds a negative delay: frame 40 against a first of 42 adds -2.
                    delaySum += static_cast<double>(k - first);
                }
            }
        }
        if (found)
            ++fig.onsetsFound;
        else
            ++fig.onsetsMissed;
    }
    // Missed onsets do not enter the mean, so read it together with onsetsMissed.
    fig.onsetDelayFrames =
        fig.onsetsFound > 0 ? delaySum / static_cast<double>(fig.onsetsFound) : 0.0;
    return fig;
}

} // namespace tarno::bench
