#pragma once

// What the comment header of a frames file says about its frames. The
// voices tarno-max prints carry no sample rate, hop or times; the frames
// file they were played from does, in the lines tarno-analyse writes
// before the first frame:
//   # settings: rate=44100 window=2048 hop=512
//   # times 0.023220 0.034830 ...
// so the tools that turn voices back into sound or into timed tracks read
// them there. Other comment lines, and names in the settings line that are
// not known here, are passed over; reading stops at the first frame.

#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarno::tools
{

struct FramesHeader
{
    std::optional<double> sampleRate;
    std::optional<std::size_t> windowSize;
    std::optional<std::size_t> hop;
    std::vector<double> timesSec; // every frame's time, in order

    // returns: the sample at which frame 0 sounds, the window's centre.
    std::optional<std::size_t> startSample() const
    {
        return windowSize ? std::optional<std::size_t>(*windowSize / 2) : std::nullopt;
    }
};

class FramesHeaderError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

// throws: FramesHeaderError, with the line number, for a known setting or
// a time that is not a number (a rate, window or hop not above 0, a
// window or hop that is not whole).
FramesHeader readFramesHeader(std::istream& in);

// Where voice frames sound: frame k at startSample + k hop samples, as the
// tools take it from a frames file's header or their command line.
struct FrameTiming
{
    static constexpr double kMaxRate = 1e6;
    static constexpr std::size_t kMaxHop = std::size_t{1} << 20;
    static constexpr std::size_t kMaxStart = std::size_t{1} << 24;

    double sampleRate = 44100.0;
    std::size_t hop = 512;
    std::size_t startSample = 1024; // half the analyser's default window

    double timeOf(std::size_t k) const
    {
        return (static_cast<double>(startSample) +
                static_cast<double>(k) * static_cast<double>(hop)) /
               sampleRate;
    }
};

// Reads the frames file at path and takes from its header each setting of
// timing that the command line did not give.
// returns: the header, for its frame times.
// throws: FramesHeaderError with the text to show: a file that cannot be
// read, a setting the header lacks or holds out of the tools' range.
FramesHeader completeTiming(const std::string& path, FrameTiming& timing, bool rateGiven,
                            bool hopGiven, bool startGiven);

} // namespace tarno::tools
