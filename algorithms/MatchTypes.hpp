#pragma once

// What the tracker hands a matcher and what it gets back (TrackMatching).

#include "algorithms/MatchWindow.hpp"
#include "algorithms/SinePeak.hpp"
#include "core/FallbackAllocator.hpp"
#include "core/ScratchContainers.hpp"

#include <cstddef>

namespace tarno::algorithm
{

// Makes room for n elements with headroom: a list that grows goes to twice
// what it needs at once, so that the fluctuations of a steady load stay
// within its storage instead of asking the heap at every new high.
template <typename List> void reserveWithHeadroom(List& list, std::size_t n)
{
    if (list.capacity() < n)
    {
        list.reserve(n > list.max_size() / 2 ? n : 2 * n);
    }
}

// One frame's matching problem. The spans belong to the caller and stay
// valid for the call.
struct MatchProblem
{
    // The last peak of every active track, in track order: ties go to the
    // earlier entry.
    const SinePeak* trackEnds = nullptr;
    std::size_t trackCount = 0;
    // Optional: indices into trackEnds, every one once, likely in ascending
    // frequency of the ends; the matchers check it and sort when it is not.
    const std::size_t* trackOrderHint = nullptr;
    // The frame's peaks in input order: ties go to the earlier peak.
    const SinePeak* peaks = nullptr;
    std::size_t peakCount = 0;
    double freqVariance = 0.0;
    double magVariance = 0.0;
    double matchProb = 0.0;
    // Derived from the three above (MatchWindow::derive).
    MatchWindow window;
};

// An accepted pair: an index into trackEnds and one into peaks.
struct MatchPair
{
    std::size_t track;
    std::size_t peak;
};

// A finite peak of the frame by frequency.
struct PeakKey
{
    double freq;
    double logMag;
    std::size_t peak;
};

// Positions [begin, end) of FrameOrder::byFreq within a track's frequency
// reach; empty for a track whose last peak is not finite.
struct TrackReach
{
    std::size_t begin;
    std::size_t end;
};

// The frame's finite peaks in ascending frequency and, when the windowed or
// dense matcher may run, each track's reach in that order; built by
// TrackMatching::chooseMatcher and read by the matcher it chooses. Kept
// from frame to frame so that its storage is reused.
struct FrameOrder
{
    explicit FrameOrder(FallbackAllocator& allocator)
        : byFreq(ScratchAllocator<PeakKey>(allocator)), freqs(ScratchAllocator<double>(allocator)),
          reach(ScratchAllocator<TrackReach>(allocator)),
          tracksByFreq(ScratchAllocator<std::size_t>(allocator))
    {
    }

    ScratchVector<PeakKey> byFreq;
    // byFreq's frequencies alone, then a few NaNs, which end every walk
    // along them (no comparison with a NaN holds); built where the tracks
    // are walked in frequency order.
    ScratchVector<double> freqs;
    ScratchVector<TrackReach> reach;
    // The tracks with finite ends, by ascending frequency of their ends.
    ScratchVector<std::size_t> tracksByFreq;
    // The sum of the reaches' lengths: pairs within frequency reach.
    std::size_t pairsWithinReach = 0;
};

} // namespace tarno::algorithm
