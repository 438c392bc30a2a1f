#pragma once

// Test signals whose partials are known: each is a sum of sines with a
// start, an end, an exponential glide between two frequencies and an
// optional vibrato, plus optional white noise from a seeded generator, so
// that every render is the same to the bit on every machine that rounds
// the same way. The tools and the quality benchmark draw on one catalogue:
//   demo      a few partials that start, stop and glide (tarno-resynth
//             --signal demo, the chain's default input)
//   steady    a harmonic tone that holds
//   gliding   three partials gliding up and down
//   crossing  two partials that cross, over a steady one
//   onsets    short overlapping notes, many starts
//   noisy     a harmonic tone in white noise
// Every partial starts and ends with a 5 ms raised-cosine ramp.

#include <cstdint>
#include <string>
#include <vector>

namespace tarno::tools
{

struct KnownPartial
{
    double onsetSec = 0.0;
    double endSec = 0.0;
    double startHz = 0.0;
    double endHz = 0.0; // reached at endSec, exponentially
    double amp = 0.0;   // linear sine amplitude
    double vibratoHz = 0.0;
    double vibratoCents = 0.0; // peak deviation

    // returns: the frequency at time t (no vibrato), inside the partial's life.
    double freqAt(double tSec) const noexcept;
};

struct KnownSignal
{
    std::string name;
    std::string description;
    double sampleRate = 44100.0;
    double durationSec = 0.0;
    std::vector<KnownPartial> partials;
    double noiseRms = 0.0;
    std::uint32_t seed = 1;
};

// returns: the whole catalogue, in the order listed above.
const std::vector<KnownSignal>& knownSignals();

// returns: the signal of that name, or nullptr.
const KnownSignal* findKnownSignal(const std::string& name);

std::vector<float> renderKnownSignal(const KnownSignal& signal);

} // namespace tarno::tools
