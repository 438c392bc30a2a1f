#pragma once

// The command-line options of the tools that place voice frames in time
// (tarno-resynth, tarno-sdif): --frames names the frames file the voices
// were played from, whose header gives the sample rate, hop and start;
// --rate, --hop and --start override it, or stand in for it where there is
// none. Header-only, for the tools that link CLI11.

#include "tools/resynth/FramesHeader.hpp"

#include <CLI/CLI.hpp>
#include <string>

namespace tarno::tools
{

class FrameTimingOptions
{
  public:
    explicit FrameTimingOptions(CLI::App& app)
    {
        app.add_option("--frames", mFramesPath,
                       "the frames file the voices came from: its header gives the rate, hop, "
                       "start and frame times");
        mRate = app.add_option("--rate", mTiming.sampleRate, "sample rate in Hz")
                    ->check(CLI::Range(1.0, FrameTiming::kMaxRate))
                    ->capture_default_str();
        mHop = app.add_option("--hop", mTiming.hop, "samples from one frame to the next")
                   ->check(CLI::Range(std::size_t{1}, FrameTiming::kMaxHop))
                   ->capture_default_str();
        mStart = app.add_option("--start", mTiming.startSample, "sample at which frame 0 sounds")
                     ->check(CLI::Range(std::size_t{0}, FrameTiming::kMaxStart))
                     ->capture_default_str();
    }

    // After parsing: takes from the frames file what the options did not give.
    // returns: the header, empty without --frames.
    // throws: FramesHeaderError (FramesHeader.hpp).
    FramesHeader complete()
    {
        if (mFramesPath.empty())
            return {};
        return completeTiming(mFramesPath, mTiming, mRate->count() > 0, mHop->count() > 0,
                              mStart->count() > 0);
    }

    const FrameTiming& timing() const noexcept { return mTiming; }
    const std::string& framesPath() const noexcept { return mFramesPath; }
    // returns: true when --rate, --hop or --start was given.
    bool anyGiven() const { return mRate->count() + mHop->count() + mStart->count() > 0; }

  private:
    std::string mFramesPath;
    FrameTiming mTiming;
    CLI::Option* mRate = nullptr;
    CLI::Option* mHop = nullptr;
    CLI::Option* mStart = nullptr;
};

} // namespace tarno::tools
