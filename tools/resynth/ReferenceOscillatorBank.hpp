#pragma once

// The oscillator bank read literally: one std::sin per slot and sample, the
// phase kept as a number and advanced by each sample's frequency. It follows
// the same rules as resynthesise() (OscillatorBank.hpp) and is the oracle
// the tests hold the fast bank to, and the baseline its benchmark times.

#include "tools/resynth/OscillatorBank.hpp"

namespace tarno::tools
{

// requires, throws and returns: as resynthesise().
std::vector<float> resynthesiseReference(const VoiceStream& voices,
                                         const ResynthSettings& settings);

} // namespace tarno::tools
