#pragma once

// Resynthesis of a voice stream: one phase-continuous sine per voice slot.
//
// Frame k of the stream sounds at sample T_k = startSample + k * hop (with
// the analyser's defaults, frame k's window centre). The samples of the hop
// before T_k carry the slot from its frame k - 1 values to its frame k
// values, by its frame k state:
//   sustain    frequency and amplitude move linearly across the hop, the
//              phase runs on;
//   attack     a new sine at frame k's frequency, silent until the last
//              fadeSamples of the hop and ramping up from 0 to frame k's
//              amplitude over them;
//   release    the old sine holds, then ramps down to 0 over the same
//              fadeSamples;
//   retrigger  both at once: the old sine ramps down while the new one
//              ramps up, a crossfade with no gap, so no click;
//   off        silence.
// The ramps are linear, and end on T_k, so a voice reaches its level on
// the time of its frame. A slot that sustains without having sounded is
// taken as an attack, and one that attacks while sounding as a retrigger.
// A frequency at or above Nyquist, or not above 0, sounds nothing (its
// phase still runs). After the last frame every voice releases.
//
// Each sine is a rotating phasor rather than a call to sin per sample: a
// unit complex number turned every sample by the angle of its frequency
// (that angle itself turned while the frequency glides), its imaginary part
// scaled by the level's ramp. Eight lanes of samples turn side by side, so
// the rotations do not wait on each other and run in vector registers.
// Every hop starts each phasor again from its phase, summed in closed
// form, so rounding cannot build up into a drift of level or pitch however
// long the stream; the output stays within about 1e-9 of the sine per
// sample of ReferenceOscillatorBank.hpp.

#include "tools/resynth/VoiceStream.hpp"

#include <cstddef>
#include <vector>

namespace tarno::tools
{

struct ResynthSettings
{
    double sampleRate = 44100.0;
    std::size_t hop = 512;
    std::size_t startSample = 1024; // half the analyser's default window
    std::size_t fadeSamples = 128;  // clamped to the hop
    double gain = 1.0;
};

// requires: sampleRate > 0, hop >= 1, fadeSamples >= 1.
// throws: std::invalid_argument otherwise.
// returns: startSample + frames * hop samples (none for an empty stream).
std::vector<float> resynthesise(const VoiceStream& voices, const ResynthSettings& settings);

} // namespace tarno::tools
