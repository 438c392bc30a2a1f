/*
 * Defines a fixed set of synthetic test sounds and renders them to samples. The set is built once,
 * on first use, and lookups hand out pointers into it. Rendering adds up one sine per partial in
 * double precision, asking the partial for its frequency at every sample, then adds noise if the
 * signal has some and narrows to float last. Nothing is carried from one render to the next, so
 * the same signal gives the same samples each time.
 */
#include "tools/resynth/KnownSignals.hpp"

#include <algorithm>
#include <cmath>

namespace tarno::tools
{
namespace
{

const double kPi = std::acos(-1.0);
// At 44100 Hz this is 220.5 samples for each ramp.
constexpr double kRampSec = 0.005;

// Equal start and end frequencies make freqAt return early, so a steady partial keeps its exact
// frequency with no rounding from pow. The values are positional and must follow the field order
// of KnownPartial.
KnownPartial steadyPartial(double onsetSec, double endSec, double freqHz, double amp)
{
    return KnownPartial{onsetSec, endSec, freqHz, freqHz, amp, 0.0, 0.0};
}

KnownPartial glidingPartial(double onsetSec, double endSec, double fromHz, double toHz, double amp)
{
    return KnownPartial{onsetSec, endSec, fromHz, toHz, amp, 0.0, 0.0};
}

std::vector<KnownSignal> makeCatalogue()
{
    std::vector<KnownSignal> all;

    KnownSignal demo{"demo", "a few partials that start, stop and glide", 44100.0, 4.0, {}, 0.0, 1};
    demo.partials = {
        steadyPartial(0.1, 3.2, 220.0, 0.3), glidingPartial(0.6, 2.6, 440.0, 660.0, 0.2),
        steadyPartial(1.2, 3.7, 990.0, 0.15), glidingPartial(2.0, 3.9, 1500.0, 1200.0, 0.1),
        steadyPartial(2.4, 2.9, 3000.0, 0.05)};
    all.push_back(demo);

    KnownSignal steady{"steady", "a harmonic tone on 220 Hz that holds", 44100.0, 3.0, {}, 0.0, 2};
    // Harmonic h lies at 220 h Hz with amplitude 0.4 / h, so the eighth is 1760 Hz at 0.05.
    for (int h = 1; h <= 8; ++h)
        steady.partials.push_back(steadyPartial(0.1, 2.9, 220.0 * h, 0.4 / h));
    all.push_back(steady);

    KnownSignal gliding{"gliding", "three partials gliding up and down", 44100.0, 3.0, {}, 0.0, 3};
    gliding.partials = {glidingPartial(0.1, 2.9, 300.0, 600.0, 0.3),
                        glidingPartial(0.1, 2.9, 1000.0, 700.0, 0.2),
                        glidingPartial(0.5, 2.5, 1500.0, 2500.0, 0.15)};
    all.push_back(gliding);

    KnownSignal crossing{
        "crossing", "two partials that cross, over a steady one", 44100.0, 3.0, {}, 0.0, 4};
    // The two glides mirror each other in log frequency, so they meet halfway, at 1.5 s, on
    // sqrt(400 * 900) = 600 Hz.
    crossing.partials = {glidingPartial(0.1, 2.9, 400.0, 900.0, 0.25),
                         glidingPartial(0.1, 2.9, 900.0, 400.0, 0.22),
                         steadyPartial(0.1, 2.9, 1800.0, 0.1)};
    all.push_back(crossing);

    // Notes of three harmonics every 150 ms, each 400 ms long, on pitches
    // drawn from a fixed list.
    KnownSignal onsets{"onsets", "short overlapping notes, many starts", 44100.0, 3.0, {}, 0.0, 5};
    const double pitchesHz[] = {262.0, 330.0, 392.0, 523.0, 294.0, 440.0, 349.0, 494.0};
    // Notes 0.4 s long at 0.15 s steps overlap up to three deep, which makes nine partials at
    // once. The pitches repeat after eight notes, and note 16, the last, starts at 2.5 s.
    for (int n = 0; n < 17; ++n)
    {
        const double onsetSec = 0.1 + 0.15 * n;
        const double f0 = pitchesHz[n % 8];
        for (int h = 1; h <= 3; ++h)
            onsets.partials.push_back(
                steadyPartial(onsetSec, std::min(onsetSec + 0.4, 2.95), f0 * h, 0.2 / h));
    }
    all.push_back(onsets);

    KnownSignal noisy{
        "noisy", "a harmonic tone on 330 Hz in white noise of 0.02 rms", 44100.0, 3.0, {}, 0.02, 6};
    for (int h = 1; h <= 6; ++h)
        noisy.partials.push_back(steadyPartial(0.1, 2.9, 330.0 * h, 0.3 / h));
    // 0.02 rms against a fundamental of 0.3: the tone is some 20 dB over the
    // noise's whole band but about 47 dB over its level in one bin of a
    // 2048-point window, so the noise fills the spare peaks of every frame.
    all.push_back(noisy);
    return all;
}

// A small, fully specified generator, so that the noise is the same on
// every platform (the standard library's distributions are not).
struct Lcg
{
    std::uint32_t state;
    double uniform() // in (0, 1)
    {
        // The wrap of 32-bit unsigned arithmetic is the generator's modulus, so the type must not
        // be widened.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so the top 24 are used. The added half
        // keeps the result off both ends: the smallest is 0.5 / 16777216, so the logarithm taken
        // of it stays finite.
        return (static_cast<double>(state >> 8) + 0.5) / 16777216.0;
    }
};

} // namespace

double KnownPartial::freqAt(double tSec) const noexcept
{
    const double life = endSec - onsetSec;
    // Also keeps a partial with no length from dividing by zero below.
    if (life <= 0.0 || startHz == endHz)
        return startHz;
    const double x = std::clamp((tSec - onsetSec) / life, 0.0, 1.0);
    // Equal times give equal frequency ratios: 440 to 660 Hz is at 440 * sqrt(1.5), about 539 Hz,
    // halfway. Both frequencies must be above 0 for this to hold.
    return startHz * std::pow(endHz / startHz, x);
}

const std::vector<KnownSignal>& knownSignals()
{
    // Never altered after it is built, so references and pointers into it stay valid while the
    // program runs; callers do not own them.
    static const std::vector<KnownSignal> catalogue = makeCatalogue();
    return catalogue;
}

const KnownSignal* findKnownSignal(const std::string& name)
{
    for (const KnownSignal& s : knownSignals())
        if (s.name == name)
            return &s;
    return nullptr;
}

std::vector<float> renderKnownSignal(const KnownSignal& signal)
{
    const double rate = signal.sampleRate;
    const auto count = static_cast<std::size_t>(std::llround(signal.durationSec * rate));
    std::vector<double> mix(count, 0.0);
    for (const KnownPartial& p : signal.partials)
    {
        // The first sample at or after the onset. A negative onset is raised to 0 before the
        // conversion to an unsigned type.
        const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(p.onsetSec * rate)));
        const auto end = std::min(count, static_cast<std::size_t>(std::ceil(p.endSec * rate)));
        double phase = 0.0;
        for (std::size_t n = first; n < end; ++n)
        {
            const double t = static_cast<double>(n) / rate;
            double freqHz = p.freqAt(t);
            // 1200 cents are an octave, so a peak of 100 cents multiplies the frequency by about
            // 1.059. The vibrato's own phase counts from the onset and so starts with no
            // deviation.
            if (p.vibratoCents != 0.0)
                freqHz *= std::pow(2.0, p.vibratoCents / 1200.0 *
                                            std::sin(2.0 * kPi * p.vibratoHz * (t - p.onsetSec)));
            const double fromStart = t - p.onsetSec;
            const double toEnd = p.endSec - t;
            // The distance to the nearer end serves both ramps: 0 gives 0, 2.5 ms gives 0.5, 5 ms
            // gives 1. A partial shorter than 10 ms never reaches its full amplitude.
            const double edge = std::min(fromStart, toEnd);
            const double ramp =
                edge >= kRampSec ? 1.0 : 0.5 - 0.5 * std::cos(kPi * edge / kRampSec);
            mix[n] += p.amp * ramp * std::sin(phase);
            // The phase is summed step by step because a sine of frequency times time would jump
            // in phase as the frequency moves. The wrap keeps it small and so precise.
            phase = std::fmod(phase + 2.0 * kPi * freqHz / rate, 2.0 * kPi);
        }
    }
    if (signal.noiseRms > 0.0)
    {
        // Box-Muller pairs from the generator above.
        Lcg lcg{signal.seed};
        for (std::size_t n = 0; n < count; ++n)
        {
            // Each sample draws twice, radius first and angle second. Separate statements fix that
            // order; in a single expression it would be unspecified and the noise could differ
            // between compilers.
            const double r = std::sqrt(-2.0 * std::log(lcg.uniform()));
            mix[n] += signal.noiseRms * r * std::cos(2.0 * kPi * lcg.uniform());
        }
    }
    std::vector<float> out(count);
    for (std::size_t n = 0; n < count; ++n)
        out[n] = static_cast<float>(mix[n]);
    return out;
}

} // namespace tarno::tools
