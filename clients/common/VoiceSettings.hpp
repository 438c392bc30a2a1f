#pragma once

// What one frame of a voice client reads from its parameters: the eight
// values every voice client's table begins with (the voice count, the
// priority and the six the tracker takes), as plain numbers. A client reads
// them once per frame, so a change made between frames applies from the
// next frame on.

#include <cstdint>

namespace tarno::client
{

struct VoiceSettings
{
    std::int64_t numVoices = 1;
    std::int64_t priority = 0;
    double birthLowThreshold = 0.0;
    double birthHighThreshold = 0.0;
    std::int64_t minTrackLen = 1;
    double trackMagRange = 0.0;
    double trackFreqRange = 0.0;
    double trackProb = 0.0;
};

} // namespace tarno::client
