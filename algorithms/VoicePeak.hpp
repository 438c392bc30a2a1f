#pragma once

// One entry of the tracker's delayed report, and, in the client, the record
// of one voice slot. The magnitude is linear again: the report leaves the
// dB domain of the tracker because the voices drive oscillators.

#include <cstdint>

namespace tarno::algorithm
{

struct VoicePeak
{
    double freq = 0.0;
    // Linear magnitude, 10^(logMag / 20) of the reported peak.
    double mag = 0.0;
    // The track the entry comes from (0 in a slot that never had one).
    std::int64_t trackId = 0;
    // A VoiceState code; the tracker always reports 1 (Attack).
    std::int32_t state = 0;
};

} // namespace tarno::algorithm
