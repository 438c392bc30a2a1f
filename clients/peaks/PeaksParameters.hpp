#pragma once

// The analyser's parameters, in the order that is their identity
// everywhere. None is Primary: the object takes no positional creation
// argument, only attributes. The hop is bounded by the window size, which
// comes first so that it is clamped first; the padding is a power of two up
// to 8. The threshold's bounds are the voice objects' level floor and full
// scale. The frequency limits have no upper bound: the search stops at the
// Nyquist frequency, whatever the sample rate turns out to be, so 10000 Hz
// at 16 kHz simply means "up to 8 kHz".

#include "clients/common/ParameterConstraints.hpp"
#include "clients/common/ParameterDescriptorSet.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterSetView.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/peaks/PeaksConstraints.hpp"

#include <cstddef>
#include <type_traits>

namespace tarno::client::peaks
{

enum PeaksParameter : std::size_t
{
    kSize = 0,
    kHop,
    kPadding,
    kWindow,
    kNumPeaks,
    kThreshold,
    kMinFreq,
    kMaxFreq
};

// The enumeration indices of `window`.
enum WindowOption : std::int64_t
{
    kBlackmanHarris = 0,
    kHann = 1
};

inline constexpr int kMinSize = 64;
inline constexpr int kMaxSize = 32768;
inline constexpr int kMaxPadding = 8;
inline constexpr int kMaxPeaks = 1024;

inline constexpr const char* kWindowOptions[] = {"Blackman-Harris", "Hann"};

inline constexpr auto peaksParameters = ParameterDescriptorSet(
    makeParameter(LongT("size", "Window Size (samples)", 2048), MinImpl<int>{kMinSize},
                  MaxImpl<int>{kMaxSize}),
    makeParameter(LongT("hop", "Hop Size (samples)", 512), MinImpl<int>{1},
                  AtMostEntryImpl<kSize>{}),
    makeParameter(LongT("padding", "Zero-Padding Factor", 4), MinImpl<int>{1},
                  MaxImpl<int>{kMaxPadding}, PowerOfTwoImpl{}),
    makeParameter(EnumT("window", "Window", kWindowOptions, kBlackmanHarris), EnumConstraint{}),
    makeParameter(LongT("numPeaks", "Number of Peaks", 64), MinImpl<int>{1},
                  MaxImpl<int>{kMaxPeaks}),
    makeParameter(FloatT("threshold", "Peak Threshold (dB)", -80.0), MinImpl<int>{-144},
                  MaxImpl<int>{0}),
    makeParameter(FloatT("minFreq", "Lowest Peak Frequency (Hz)", 0.0), MinImpl<int>{0}),
    makeParameter(FloatT("maxFreq", "Highest Peak Frequency (Hz)", 10000.0), MinImpl<int>{0}));

using PeaksDescriptorSet = std::remove_cv_t<decltype(peaksParameters)>;
using PeaksParameterSet = ParameterSet<PeaksDescriptorSet>;
using PeaksParameterView = ParameterSetView<PeaksDescriptorSet>;

static_assert(PeaksDescriptorSet::size == 8);
static_assert(peaksParameters.defaultsWithinBounds(),
              "every default must lie within its own constraints");

} // namespace tarno::client::peaks
