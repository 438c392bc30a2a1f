/*
 * Renders a voice stream in the plainest way, with one std::sin call per sounding slot and sample.
 * Each frame fills the hop that ends on its time. A slot carries its oscillator phase, frequency
 * and level from one frame to the next, so frames must be taken in order. The slots add up in a
 * buffer of doubles, which is scaled by the gain and narrowed to float once at the end.
 */
#include "tools/resynth/ReferenceOscillatorBank.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarno::tools
{
namespace
{

const double kTwoPi = 2.0 * std::acos(-1.0);

struct Oscillator
{
    double phase = 0.0;

    // One sample of a sine at freqHz and amplitude amp; then advances.
    double next(double freqHz, double amp, double nyquistHz, double radPerHz)
    {
        // Out of the band the sine is silent, but its phase still advances, so a glide that comes
        // back into the band resumes where it would have been.
        const double out = freqHz > 0.0 && freqHz < nyquistHz ? amp * std::sin(phase) : 0.0;
        phase += freqHz * radPerHz;
        if (phase >= kTwoPi || phase < 0.0)
            phase = std::fmod(phase, kTwoPi);
        return out;
    }
};

struct Slot
{
    Oscillator osc;
    bool sounding = false;
    double freqHz = 0.0;
    double mag = 0.0;
};

} // namespace

std::vector<float> resynthesiseReference(const VoiceStream& voices, const ResynthSettings& settings)
{
    if (!(settings.sampleRate > 0.0) || settings.hop < 1 || settings.fadeSamples < 1)
        throw std::invalid_argument("the sample rate, hop and fade must be positive");
    if (voices.frames.empty())
        return {};
    const std::size_t hop = settings.hop;
    const std::size_t fade = std::min(settings.fadeSamples, hop);
    const double nyquistHz = settings.sampleRate / 2.0;
    const double radPerHz = kTwoPi / settings.sampleRate;
    const std::size_t frames = voices.frames.size();
    std::vector<double> mix(settings.startSample + frames * hop, 0.0);
    std::vector<Slot> slots(voices.slots);

    // Frame `frames` is a virtual one in which every slot releases.
    for (std::size_t k = 0; k <= frames; ++k)
    {
        const std::size_t end = settings.startSample + k * hop; // T_k
        // The first hop is cut short when startSample is below the hop. With startSample 100 and
        // hop 512, frame 0 covers samples 0 to 99, where i runs from 413 to 512.
        const std::size_t begin = end >= hop ? end - hop : 0;
        const std::size_t last = std::min(end, mix.size());
        for (std::size_t s = 0; s < slots.size(); ++s)
        {
            Slot& slot = slots[s];
            // Each frame must hold at least voices.slots entries, as the index is not checked.
            const SlotFrame target = k < frames ? voices.frames[k][s] : SlotFrame{};
            const bool nowSounding = sounding(target.state) && target.mag > 0.0;
            const bool fresh = target.state == SlotState::attack ||
                               target.state == SlotState::retrigger || !slot.sounding;
            const bool glide = slot.sounding && nowSounding && !fresh;
            // A retrigger sets both fade flags, a release only fadeOld, and an attack from silence
            // only fadeNew.
            const bool fadeOld = slot.sounding && !glide;
            const bool fadeNew = nowSounding && !glide;
            const double mag = std::max(target.mag, 0.0);

            Oscillator incoming;
            // n is at least end - hop, so adding hop before subtracting end keeps the unsigned sum
            // from wrapping.
            for (std::size_t n = begin; n < last; ++n)
            {
                // i + 1 runs up to the hop at T_k: the frame's own values
                // are reached on its time.
                const double i = static_cast<double>(n + hop - end) + 1.0;
                double out = 0.0;
                if (glide)
                {
                    const double frac = i / static_cast<double>(hop);
                    out = slot.osc.next(slot.freqHz + (target.freqHz - slot.freqHz) * frac,
                                        slot.mag + (mag - slot.mag) * frac, nyquistHz, radPerHz);
                }
                else
                {
                    // With hop 512 and fade 128, this is 0 up to i = 384, 1/128 at i = 385 and 1
                    // at i = 512, where the old sine reaches 0.
                    const double rampUp = std::clamp((i - static_cast<double>(hop - fade)) /
                                                         static_cast<double>(fade),
                                                     0.0, 1.0);
                    if (fadeOld)
                        out += slot.osc.next(slot.freqHz, slot.mag * (1.0 - rampUp), nyquistHz,
                                             radPerHz);
                    // The new oscillator must not advance before its ramp begins, so that it
                    // starts from phase 0 there.
                    if (fadeNew && rampUp > 0.0)
                        out += incoming.next(target.freqHz, mag * rampUp, nyquistHz, radPerHz);
                }
                mix[n] += out;
            }
            // The old oscillator is needed until the hop's last sample, so it is replaced only
            // after the loop. With startSample 0 the loop is empty for frame 0, and the voice
            // enters the next hop at full level.
            if (fadeNew)
                slot.osc = incoming;
            slot.sounding = nowSounding;
            // A silent slot keeps its old values, which are not read again until it has sounded
            // anew.
            if (nowSounding)
            {
                slot.freqHz = target.freqHz;
                slot.mag = mag;
            }
        }
    }

    std::vector<float> out(mix.size());
    for (std::size_t n = 0; n < mix.size(); ++n)
        out[n] = static_cast<float>(mix[n] * settings.gain);
    return out;
}

} // namespace tarno::tools
