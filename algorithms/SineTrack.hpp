#pragma once

// One partial: the peaks it took, frame after frame, and where it stands in
// its life. A track is born active, stays active while it takes a peak in
// every frame, and dies in the first frame without one; the tracker removes
// it once its delayed report is over.
//
// The history keeps only a recent window (TrackHistory); peakAt() reads a
// frame by its absolute number so that callers need not know how much of the
// history is still held.

#include "algorithms/SinePeak.hpp"
#include "algorithms/TrackHistory.hpp"
#include "core/FallbackAllocator.hpp"

#include <cstddef>
#include <cstdint>

namespace tarno::algorithm
{

struct SineTrack
{
    explicit SineTrack(FallbackAllocator& allocator = TarnoDefaultAllocator()) : peaks(allocator) {}

    // Entry k holds the peak of frame startFrame + k.
    TrackHistory peaks;
    // currentFrame during the frame in which the track was born.
    std::int64_t startFrame = 0;
    // -1 while alive; once dead, the first frame in which it found no peak.
    std::int64_t endFrame = -1;
    bool active = false;
    // Took a peak in the current frame (a newborn track counts as assigned).
    bool assigned = false;
    // Unique within one tracker, from 1 upwards, never reused.
    std::int64_t trackId = 0;
    // Frames in a row the track has been held over a gap (0 when it took a
    // peak in the current or last frame), and the last peak it took, which
    // it is matched with while held. See PartialTracking::setGap.
    std::int64_t missed = 0;
    SinePeak heard;
    // Position, in its frame's input list, of the last peak the track took
    // (or was born from): the tracker orders tracks by frequency from it.
    std::size_t lastPeak = 0;

    // Frames lived so far: the number of peaks ever taken.
    std::int64_t length() const noexcept { return peaks.size(); }

    // True when the peak of this absolute frame is still held.
    bool holdsFrame(std::int64_t frame) const noexcept
    {
        const std::int64_t index = frame - startFrame;
        return index >= peaks.firstRetained() && index < peaks.size();
    }

    // The peak of absolute frame `frame`.
    // requires: holdsFrame(frame).
    SinePeak peakAt(std::int64_t frame) const noexcept { return peaks[frame - startFrame]; }
};

} // namespace tarno::algorithm
