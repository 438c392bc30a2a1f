#pragma once

// One entry of the tracker's delayed report, and, in the client, the record
// of one voice slot. The magnitude is linear again (the voices drive
// oscillators), with one exception noted at mag.

#include <cstdint>

namespace tarno::algorithm
{

struct VoicePeak
{
    double freq = 0.0;
    // Linear magnitude, 10^(logMag / 20) of the reported peak; except in a
    // report from PartialTracking::collectActiveLevels, where it holds the
    // level in dB until the caller converts the entries it keeps.
    double mag = 0.0;
    // The track the entry comes from (0 in a slot that never had one).
    std::int64_t trackId = 0;
    // A VoiceState code; the tracker always reports 1 (Attack).
    std::int32_t state = 0;
};

} // namespace tarno::algorithm
