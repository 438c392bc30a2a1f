#pragma once

// The voices of one object, frame by frame, as tarno-max prints them with
// --format json: each frame is three outlet events of that object, the
// states (outlet 2), the magnitudes (outlet 1) and the frequencies (outlet
// 0), in that order; the frequencies close the frame. Other events (console
// lines, attributes, touches) and other objects' outlets are skipped.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarno::tools
{

// The state codes the voice objects send.
enum class SlotState : std::int32_t
{
    off = 0,
    attack = 1,
    sustain = 2,
    release = 3,
    retrigger = 4
};

// returns: true for the states in which a slot sounds its current values.
constexpr bool sounding(SlotState s) noexcept
{
    return s == SlotState::attack || s == SlotState::sustain || s == SlotState::retrigger;
}

struct SlotFrame
{
    double freqHz = 0.0;
    double mag = 0.0;
    SlotState state = SlotState::off;
};

struct VoiceStream
{
    std::size_t slots = 0;
    std::vector<std::vector<SlotFrame>> frames; // frames[k][slot]

    // Appends a frame from the three outlet lists.
    // throws: VoiceStreamError when the lists differ in length from each
    // other or from earlier frames, or a state is not a known code.
    void addFrame(const std::vector<double>& states, const std::vector<double>& mags,
                  const std::vector<double>& freqs);
};

class VoiceStreamError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// Reads JSON lines; object 0 means the first object that sends a list.
// throws: VoiceStreamError with the line number for a line that is not
// JSON, an outlet event whose atoms are not numbers, or frames out of order.
VoiceStream readVoiceJson(std::istream& in, int object = 0);

// The same from a file, or from standard input for "-".
// throws: VoiceStreamError whose text starts with the path.
VoiceStream readVoiceJsonFile(const std::string& path, int object = 0);

} // namespace tarno::tools
