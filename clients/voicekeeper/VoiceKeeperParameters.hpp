#pragma once

// The voice keeper's parameters: the voice allocator's table, extended. Its
// eight rows keep their names, labels, defaults, bounds and indices, so a
// patch can swap one object for the other; the priority gains a third
// option and another default. Three rows follow:
//   - hold: frames a contender must outrank a sounding track before it may
//     take that track's voice;
//   - margin: how many dB it must outrank it by, in the two level orders;
//   - gap: frames a voice whose track vanished is held at its last
//     frequency, fading, waiting for the partial to come back. Capped at
//     kMaxGap: a held track goes on matching peaks, so an endless gap would
//     never release its voice and would keep ever more tracks alive;
//   - phon: the listening level whose equal-loudness contour weights the
//     perceived order.
// Indices are the parameters' identity everywhere, as in the allocator.

#include "clients/common/ParameterConstraints.hpp"
#include "clients/common/ParameterDescriptorSet.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterSetView.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/voiceallocator/VoiceAllocatorParameters.hpp"
#include "clients/voicekeeper/EqualLoudness.hpp"

#include <cstddef>
#include <type_traits>

namespace tarno::client::voicekeeper
{

using voiceallocator::kBirthHighThreshold;
using voiceallocator::kBirthLowThreshold;
using voiceallocator::kMinTrackLen;
using voiceallocator::kNumVoices;
using voiceallocator::kPrioritisedVoices;
using voiceallocator::kTrackFreqRange;
using voiceallocator::kTrackMagRange;
using voiceallocator::kTrackProb;

enum VoiceKeeperParameter : std::size_t
{
    kHold = voiceallocator::VoiceAllocatorDescriptorSet::size,
    kMargin,
    kGap,
    kPhon
};

// The priority orders; their values are the attribute's enumeration indices.
enum VoicePriority : std::int64_t
{
    kLowestFrequency = 0,
    kLoudestMagnitude = 1,
    kLoudestPerceived = 2 // level plus the weight of the frequency at the listening level
};

inline constexpr const char* kPriorityOptions[] = {"Lowest Frequency", "Loudest Magnitude",
                                                   "Loudest Perceived"};

// The one default that differs from the allocator's: the loudest first.
// On the quality benchmark it keeps more of the input than the lowest
// frequencies first, and more than the perceived order at any listening
// level from 40 to 90 phon, whose weighting, however flat, still drops low
// fundamentals for upper partials.
inline constexpr std::int64_t kDefaultPriority = kLoudestMagnitude;

// 64 frames is about three quarters of a second at a hop of 512 samples:
// far beyond any dropout worth bridging.
inline constexpr int kMaxGap = 64;

// A normal level for listening to music.
inline constexpr double kDefaultPhon = 80.0;

inline constexpr auto voiceKeeperParameters =
    voiceallocator::voiceAllocatorParameters
        .replaced<kPrioritisedVoices>(
            makeParameter(EnumT("prioritisedVoices", "Prioritised Voice Quality", kPriorityOptions,
                                kDefaultPriority),
                          EnumConstraint{}))
        .appended(
            makeParameter(LongT("hold", "Hold Before Taking a Voice (frames)", 3), MinImpl<int>{1}),
            makeParameter(FloatT("margin", "Margin to Take a Voice (dB)", 3.0),
                          MinImpl<double>{0.0}, MaxImpl<double>{144.0}),
            makeParameter(LongT("gap", "Bridged Gap (frames)", 2), MinImpl<int>{0},
                          MaxImpl<int>{kMaxGap}),
            makeParameter(FloatT("phon", "Listening Level (phon)", kDefaultPhon),
                          MinImpl<double>{EqualLoudness::kMinPhon},
                          MaxImpl<double>{EqualLoudness::kMaxPhon}));

using VoiceKeeperDescriptorSet = std::remove_cv_t<decltype(voiceKeeperParameters)>;
using VoiceKeeperParameterSet = ParameterSet<VoiceKeeperDescriptorSet>;
using VoiceKeeperParameterView = ParameterSetView<VoiceKeeperDescriptorSet>;

static_assert(VoiceKeeperDescriptorSet::size == 12);
static_assert(voiceKeeperParameters.defaultsWithinBounds(),
              "every default must lie within its own constraints");

} // namespace tarno::client::voicekeeper
