/*
 * Reads the settings and frame times from the comment lines at the head of a frames file and uses
 * them to fill the timing fields the caller did not set. completeTiming opens the file, has
 * readFramesHeader parse it, and puts the path in front of parse errors, which already carry the
 * line number. It then range-checks and copies each field not given. A malformed known setting
 * throws even when its option was given, since parsing comes before that choice.
 */
#include "tools/resynth/FramesHeader.hpp"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace tarno::tools
{
namespace
{

// returns: the whole text as a finite number, or nothing (read the same
// in every locale).
std::optional<double> numberOf(const std::string& text)
{
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "512x" is refused by the pointer
    // check. It also accepts "inf" and "nan", which isfinite refuses.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

FramesHeader readFramesHeader(std::istream& in)
{
    FramesHeader header;
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        // Counting \r as blank lets the empty lines of a CRLF file pass instead of ending the
        // header.
        const std::size_t at = line.find_first_not_of(" \t\r");
        if (at == std::string::npos)
            continue;
        if (line[at] != '#')
            break;
        std::istringstream words(line.substr(at + 1));
        std::string kind;
        words >> kind;
        const std::string where = "line " + std::to_string(number) + ": ";
        std::string word;
        if (kind == "settings:")
        {
            while (words >> word)
            {
                const std::size_t equals = word.find('=');
                // Words without an equals sign are passed over, so free text may stand among the
                // settings.
                if (equals == std::string::npos)
                    continue;
                const std::string name = word.substr(0, equals);
                if (name != "rate" && name != "window" && name != "hop")
                    continue;
                const std::optional<double> value = numberOf(word.substr(equals + 1));
                // The bound keeps the later cast to size_t defined. Wholeness is judged by value,
                // so hop=512.0 passes and hop=512.5 throws.
                const bool whole = value && *value == std::floor(*value) && *value < 1e15;
                if (!value || !(*value > 0.0) || (name != "rate" && !whole))
                    throw FramesHeaderError(
                        where + "the setting " + word + " is not " +
                        (name == "rate" ? "a positive number" : "a positive whole number"));
                // A setting that appears again replaces the earlier value, whereas times from
                // several lines are appended in order.
                if (name == "rate")
                    header.sampleRate = *value;
                else if (name == "window")
                    header.windowSize = static_cast<std::size_t>(*value);
                else
                    header.hop = static_cast<std::size_t>(*value);
            }
        }
        else if (kind == "times")
        {
            while (words >> word)
            {
                const std::optional<double> value = numberOf(word);
                if (!value)
                    throw FramesHeaderError(where + "a frame time that is not a number: " + word);
                header.timesSec.push_back(*value);
            }
        }
    }
    return header;
}

FramesHeader completeTiming(const std::string& path, FrameTiming& timing, bool rateGiven,
                            bool hopGiven, bool startGiven)
{
    std::ifstream in(path);
    if (!in)
        throw FramesHeaderError("cannot read " + path);
    FramesHeader header;
    try
    {
        header = readFramesHeader(in);
    }
    catch (const FramesHeaderError& e)
    {
        throw FramesHeaderError(path + ": " + e.what());
    }
    const auto missing = [&](const char* what, const char* flag)
    {
        return FramesHeaderError(path + " has no " + what + " in a '# settings:' line (give " +
                                 flag + ")");
    };
    // Fields are written one at a time, so a throw over the hop or window can leave an earlier
    // field already changed.
    if (!rateGiven)
    {
        if (!header.sampleRate)
            throw missing("rate", "--rate");
        if (*header.sampleRate < 1.0 || *header.sampleRate > FrameTiming::kMaxRate)
            throw FramesHeaderError(path + ": a sample rate out of range (1 to 1000000 Hz)");
        timing.sampleRate = *header.sampleRate;
    }
    if (!hopGiven)
    {
        if (!header.hop)
            throw missing("hop", "--hop");
        // Only the upper limit needs a check, as readFramesHeader refuses a hop of 0.
        if (*header.hop > FrameTiming::kMaxHop)
            throw FramesHeaderError(path + ": a hop over " + std::to_string(FrameTiming::kMaxHop) +
                                    " samples");
        timing.hop = *header.hop;
    }
    if (!startGiven)
    {
        // The start is half the window, so window=2048 gives 1024.
        if (!header.startSample())
            throw missing("window", "--start");
        if (*header.startSample() > FrameTiming::kMaxStart)
            throw FramesHeaderError(path + ": a window over " +
                                    std::to_string(2 * FrameTiming::kMaxStart) + " samples");
        timing.startSample = *header.startSample();
    }
    return header;
}

} // namespace tarno::tools
