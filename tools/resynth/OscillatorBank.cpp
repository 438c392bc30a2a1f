#include "tools/resynth/OscillatorBank.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tarno::tools
{
namespace
{

const double kTwoPi = 2.0 * std::acos(-1.0);

// Samples rendered side by side: each lane is a phasor of its own that
// steps kLanes samples at a time, so the lanes' rotations do not wait on
// each other and the compiler can put them in vector registers.
constexpr std::size_t kLanes = 8;

double wrapPhase(double phase)
{
    const double r = std::fmod(phase, kTwoPi);
    return r < 0.0 ? r + kTwoPi : r;
}

// A sine over consecutive samples n = 0, 1, ...: sample n is
// (amp + n ampStep) sin(phase_n), where phase_0 = phase and
// phase_{n+1} = phase_n + step + n stepChange, so that a frequency that
// moves linearly sounds with its phase running on.
struct Partial
{
    double phase = 0.0;
    double step = 0.0;
    double stepChange = 0.0;
    double amp = 0.0;
    double ampStep = 0.0;

    // returns: phase_n in [0, 2 pi), summed in closed form.
    double phaseAfter(std::size_t n) const
    {
        const double m = static_cast<double>(n);
        return wrapPhase(phase + m * step + 0.5 * m * (m - 1.0) * stepChange);
    }

    // returns: the same sine, starting n samples later.
    Partial from(std::size_t n) const
    {
        const double m = static_cast<double>(n);
        return {phaseAfter(n), step + m * stepChange, stepChange, amp + m * ampStep, ampStep};
    }
};

struct Phasor
{
    double re, im;
};

Phasor operator*(Phasor a, Phasor b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

Phasor polar(double angle)
{
    return {std::cos(angle), std::sin(angle)};
}

// Adds `count` samples of the partial to out, its phasor started exactly
// from p.phase and carried by rotations alone; callers keep count within
// one hop.
void addPartial(double* out, std::size_t count, const Partial& p)
{
    if (count == 0)
        return;
    // The first 2 kLanes phasors, one rotation after another.
    Phasor z[2 * kLanes];
    z[0] = polar(p.phase);
    Phasor w = polar(p.step);
    const Phasor e = polar(p.stepChange);
    for (std::size_t n = 1; n < 2 * kLanes; ++n)
    {
        z[n] = z[n - 1] * w;
        w = w * e;
    }
    // Lane j holds samples j, j + kLanes, ...; its rotation over kLanes
    // samples is z[j + kLanes] / z[j], and turns by kLanes^2 stepChange
    // from one block to the next.
    double zr[kLanes], zi[kLanes], rr[kLanes], ri[kLanes], amp[kLanes];
    for (std::size_t j = 0; j < kLanes; ++j)
    {
        zr[j] = z[j].re;
        zi[j] = z[j].im;
        const Phasor r = z[j + kLanes] * Phasor{z[j].re, -z[j].im};
        rr[j] = r.re;
        ri[j] = r.im;
        amp[j] = p.amp + static_cast<double>(j) * p.ampStep;
    }
    const Phasor d = polar(static_cast<double>(kLanes * kLanes) * p.stepChange);
    const double ampStride = static_cast<double>(kLanes) * p.ampStep;
    const bool glides = p.stepChange != 0.0;

    std::size_t n = 0;
    for (; n + kLanes <= count; n += kLanes)
    {
        for (std::size_t j = 0; j < kLanes; ++j)
        {
            out[n + j] += amp[j] * zi[j];
            const double re = zr[j] * rr[j] - zi[j] * ri[j];
            zi[j] = zr[j] * ri[j] + zi[j] * rr[j];
            zr[j] = re;
            amp[j] += ampStride;
        }
        if (glides)
            for (std::size_t j = 0; j < kLanes; ++j)
            {
                const double re = rr[j] * d.re - ri[j] * d.im;
                ri[j] = rr[j] * d.im + ri[j] * d.re;
                rr[j] = re;
            }
    }
    for (std::size_t j = 0; n + j < count; ++j)
        out[n + j] += amp[j] * zi[j];
}

struct Slot
{
    double phase = 0.0;
    bool sounding = false;
    double freqHz = 0.0;
    double mag = 0.0;
};

} // namespace

std::vector<float> resynthesise(const VoiceStream& voices, const ResynthSettings& settings)
{
    if (!(settings.sampleRate > 0.0) || settings.hop < 1 || settings.fadeSamples < 1)
        throw std::invalid_argument("the sample rate, hop and fade must be positive");
    if (voices.frames.empty())
        return {};
    const std::size_t hop = settings.hop;
    const double hopD = static_cast<double>(hop);
    const std::size_t fade = std::min(settings.fadeSamples, hop);
    const double fadeD = static_cast<double>(fade);
    const std::size_t rampStart = hop - fade; // samples after it ramp
    const double nyquistHz = settings.sampleRate / 2.0;
    const double radPerHz = kTwoPi / settings.sampleRate;
    const auto inBand = [nyquistHz](double freqHz) { return freqHz > 0.0 && freqHz < nyquistHz; };
    const std::size_t frames = voices.frames.size();
    std::vector<double> mix(settings.startSample + frames * hop, 0.0);
    std::vector<Slot> slots(voices.slots);

    // Frame `frames` is a virtual one in which every slot releases.
    for (std::size_t k = 0; k <= frames; ++k)
    {
        // The hop's samples are numbered i = 1 .. hop, and i = hop falls on
        // T_k; the first hop may begin late, at i = first, when T_0 < hop.
        const std::size_t end = settings.startSample + k * hop; // T_k
        const std::size_t begin = end >= hop ? end - hop : 0;
        const std::size_t first = begin + hop + 1 - end;
        const auto at = [&mix, begin, first](std::size_t i)
        { return mix.data() + begin + (i - first); };
        for (std::size_t s = 0; s < slots.size(); ++s)
        {
            Slot& slot = slots[s];
            const SlotFrame target = k < frames ? voices.frames[k][s] : SlotFrame{};
            const bool nowSounding = sounding(target.state) && target.mag > 0.0;
            const bool fresh = target.state == SlotState::attack ||
                               target.state == SlotState::retrigger || !slot.sounding;
            const bool glide = slot.sounding && nowSounding && !fresh;
            const bool fadeOld = slot.sounding && !glide;
            const bool fadeNew = nowSounding && !glide;
            const double mag = std::max(target.mag, 0.0);

            if (glide)
            {
                // Frequency and amplitude at sample i: x0 + (x1 - x0) i / hop.
                const double freqStep = (target.freqHz - slot.freqHz) / hopD;
                const double firstD = static_cast<double>(first);
                const Partial p{slot.phase, radPerHz * (slot.freqHz + freqStep * firstD),
                                radPerHz * freqStep, slot.mag + (mag - slot.mag) / hopD * firstD,
                                (mag - slot.mag) / hopD};
                // The glide sounds where it is in the band: one run of
                // samples, as the frequency moves one way.
                const auto freqAt = [&](std::size_t i) {
                    return slot.freqHz +
                           (target.freqHz - slot.freqHz) * (static_cast<double>(i) / hopD);
                };
                std::size_t lo = first, hi = hop;
                if (!inBand(freqAt(lo)) || !inBand(freqAt(hi)))
                {
                    while (lo <= hop && !inBand(freqAt(lo)))
                        ++lo;
                    while (hi > lo && !inBand(freqAt(hi)))
                        --hi;
                }
                if (lo <= hi && lo <= hop)
                    addPartial(at(lo), hi - lo + 1, p.from(lo - first));
                slot.phase = p.phaseAfter(hop + 1 - first);
            }
            else
            {
                // Ramps: sample i > rampStart is (i - rampStart) / fade of
                // the way from the old sine to the new one.
                const std::size_t rampFirst = std::max(first, rampStart + 1);
                const double rampUpFirst = static_cast<double>(rampFirst - rampStart) / fadeD;
                if (fadeOld && inBand(slot.freqHz))
                {
                    const double step = radPerHz * slot.freqHz;
                    if (first <= rampStart)
                        addPartial(at(first), rampStart + 1 - first,
                                   {slot.phase, step, 0.0, slot.mag, 0.0});
                    const Partial hold{slot.phase, step, 0.0, 0.0, 0.0};
                    addPartial(at(rampFirst), hop + 1 - rampFirst,
                               {hold.phaseAfter(rampFirst - first), step, 0.0,
                                slot.mag * (1.0 - rampUpFirst), -slot.mag / fadeD});
                }
                if (fadeNew)
                {
                    const Partial incoming{0.0, radPerHz * target.freqHz, 0.0, mag * rampUpFirst,
                                           mag / fadeD};
                    if (inBand(target.freqHz))
                        addPartial(at(rampFirst), hop + 1 - rampFirst, incoming);
                    slot.phase = incoming.phaseAfter(hop + 1 - rampFirst);
                }
            }
            slot.sounding = nowSounding;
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
