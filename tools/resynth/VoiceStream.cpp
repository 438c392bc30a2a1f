/*
 * Reads a voice object's output from JSON lines into a table of frames and slots. The reader
 * gathers one list per outlet and steps through the expected order; the list that closes a frame
 * makes it call addFrame, which checks the three lists against each other and appends them. The
 * first frame fixes the number of slots for the rest.
 */
#include "tools/resynth/VoiceStream.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace tarno::tools
{

void VoiceStream::addFrame(const std::vector<double>& states, const std::vector<double>& mags,
                           const std::vector<double>& freqs)
{
    if (states.size() != mags.size() || states.size() != freqs.size())
        throw VoiceStreamError("a frame's state, magnitude and frequency lists differ in length");
    if (!frames.empty() && states.size() != slots)
        throw VoiceStreamError("the number of voices changes from " + std::to_string(slots) +
                               " to " + std::to_string(states.size()));
    slots = states.size();
    std::vector<SlotFrame> frame(slots);
    for (std::size_t i = 0; i < slots; ++i)
    {
        const double code = states[i];
        // The negated range also catches NaN, and it has to come before the cast, since converting
        // an out-of-range double to an integer is undefined. The floor test refuses codes such as
        // 2.5.
        if (!(code >= 0.0 && code <= 4.0) || code != std::floor(code))
            throw VoiceStreamError("not a voice state: " + std::to_string(code));
        frame[i].state = static_cast<SlotState>(static_cast<std::int32_t>(code));
        // An infinite or NaN value becomes 0, which the oscillator bank plays as silence.
        frame[i].mag = std::isfinite(mags[i]) ? mags[i] : 0.0;
        frame[i].freqHz = std::isfinite(freqs[i]) ? freqs[i] : 0.0;
    }
    // Appended only after all states have passed, so a refused frame leaves no partial row behind.
    frames.push_back(std::move(frame));
}

VoiceStream readVoiceJson(std::istream& in, int object)
{
    VoiceStream stream;
    // Indexed by outlet number: 0 frequencies, 1 magnitudes, 2 states.
    std::vector<double> lists[3];
    int expected = 2; // the outlet the next list of the frame comes from
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        nlohmann::json event;
        try
        {
            event = nlohmann::json::parse(line);
        }
        catch (const nlohmann::json::exception&)
        {
            throw VoiceStreamError(where + "not a JSON line");
        }
        // The defaults stand in for absent keys, so an object without them is skipped rather than
        // refused.
        if (!event.is_object() || event.value("event", "") != "outlet" ||
            event.value("selector", "") != "list")
            continue;
        const int from = event.value("object", 0);
        // Object 0 is replaced by the first sender, and from then on lists from other objects are
        // passed over.
        if (object == 0)
            object = from;
        if (from != object)
            continue;
        const int outlet = event.value("outlet", -1);
        if (outlet < 0 || outlet > 2)
            continue;
        // The expected outlet runs 2, 1, 0 and back to 2, so a repeated or missing list is caught
        // at the next one that arrives.
        if (outlet != expected)
            throw VoiceStreamError(where + "outlet " + std::to_string(outlet) +
                                   " out of order (a frame sends outlets 2, 1, 0)");
        std::vector<double>& values = lists[outlet];
        values.clear();
        const auto atoms = event.find("atoms");
        if (atoms == event.end() || !atoms->is_array())
            throw VoiceStreamError(where + "an outlet event without atoms");
        for (const auto& atom : *atoms)
        {
            // A null keeps its place in the list as 0, so later voices do not shift; among the
            // states it reads as off.
            if (atom.is_null())
                values.push_back(0.0);
            else if (atom.is_number())
                values.push_back(atom.get<double>());
            else
                throw VoiceStreamError(where + "an atom that is not a number");
        }
        if (outlet == 0)
        {
            try
            {
                stream.addFrame(lists[2], lists[1], lists[0]);
            }
            catch (const VoiceStreamError& e)
            {
                // addFrame knows nothing of lines, so its message is thrown again with the number
                // of the line that closed the frame.
                throw VoiceStreamError(where + e.what());
            }
            expected = 2;
        }
        else
        {
            expected = outlet - 1;
        }
    }
    // Back at 2 means that no frame is open. Input without any lists passes and gives an empty
    // stream.
    if (expected != 2)
        throw VoiceStreamError("the last frame is incomplete");
    return stream;
}

} // namespace tarno::tools
