#pragma once

#include <cstdint>

namespace tarno::client
{

// The code each voice slot reports in the "state" output. An oscillator bank
// downstream starts an envelope on Attack and Retrigger, holds it on Sustain
// and lets it go on Release; Off slots are silent.
enum class VoiceState : std::int32_t
{
    Off = 0,      // free and silent; keeps the values it last had
    Attack = 1,   // took a new track this frame
    Sustain = 2,  // continues the track it had in the previous frame
    Release = 3,  // lost its track this frame; shows the previous frame's values
    Retrigger = 4 // lost its track and took a new one in the same frame
};

constexpr std::int32_t toCode(VoiceState state) noexcept
{
    return static_cast<std::int32_t>(state);
}

} // namespace tarno::client
