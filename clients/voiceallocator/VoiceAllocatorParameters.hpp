#pragma once

// The voice allocator's eight parameters, in the order that is their
// identity everywhere: attribute setters, Results and iteration all go by
// these indices. The voice count is the one Primary entry: the first
// creation argument sets both its value and its ceiling. The birth
// thresholds take integer bounds although they are real-valued; the bound
// is converted before comparing, so the messages quote -144 and 0.
//
// The voice keeper's table extends this one: the same eight rows at the
// same indices (its priority gains an option), then its own.

#include "clients/common/ParameterConstraints.hpp"
#include "clients/common/ParameterDescriptorSet.hpp"
#include "clients/common/ParameterSet.hpp"
#include "clients/common/ParameterSetView.hpp"
#include "clients/common/ParameterTypes.hpp"
#include "clients/common/VoiceSettings.hpp"

#include <cstddef>
#include <type_traits>

namespace tarno::client::voiceallocator
{

enum VoiceAllocatorParameter : std::size_t
{
    kNumVoices = 0,
    kPrioritisedVoices,
    kBirthLowThreshold,
    kBirthHighThreshold,
    kMinTrackLen,
    kTrackMagRange,
    kTrackFreqRange,
    kTrackProb
};

// Every long-lived track keeps minTrackLen peaks for the delayed report, so
// the length is capped: 65536 frames is over 12 minutes at a hop of 512
// samples, and no value can make memory grow without bound.
inline constexpr int kMaxTrackLen = 65536;

inline constexpr const char* kPriorityOptions[] = {"Lowest Frequency", "Loudest Magnitude"};

inline constexpr auto voiceAllocatorParameters = ParameterDescriptorSet(
    makeParameter<Primary>(LongRuntimeMaxT("numVoices", "Number of Voices", 1),
                           RuntimeMaxConstraint{}, MinImpl<int>{1}),
    makeParameter(EnumT("prioritisedVoices", "Prioritised Voice Quality", kPriorityOptions, 0),
                  EnumConstraint{}),
    makeParameter(FloatT("birthLowThreshold", "Track Birth Low Frequency Threshold", -24.0),
                  MinImpl<int>{-144}, MaxImpl<int>{0}),
    makeParameter(FloatT("birthHighThreshold", "Track Birth High Frequency Threshold", -60.0),
                  MinImpl<int>{-144}, MaxImpl<int>{0}),
    makeParameter(LongT("minTrackLen", "Minimum Track Length", 1), MinImpl<int>{1},
                  MaxImpl<int>{kMaxTrackLen}),
    makeParameter(FloatT("trackMagRange", "Tracking Magnitude Range (dB)", 15.0),
                  MinImpl<double>{1.0}, MaxImpl<double>{200.0}),
    makeParameter(FloatT("trackFreqRange", "Tracking Frequency Range (Hz)", 50.0),
                  MinImpl<double>{1.0}, MaxImpl<double>{10000.0}),
    makeParameter(FloatT("trackProb", "Tracking Matching Probability", 0.5), MinImpl<double>{0.0},
                  MaxImpl<double>{1.0}));

using VoiceAllocatorDescriptorSet = std::remove_cv_t<decltype(voiceAllocatorParameters)>;
using VoiceAllocatorParameterSet = ParameterSet<VoiceAllocatorDescriptorSet>;
using VoiceAllocatorParameterView = ParameterSetView<VoiceAllocatorDescriptorSet>;

static_assert(VoiceAllocatorDescriptorSet::size == 8);
static_assert(voiceAllocatorParameters.defaultsWithinBounds(),
              "every default must lie within its own constraints");

// One frame's values of the eight rows, from a view of this table or of one
// that extends it.
template <typename View> VoiceSettings readVoiceSettings(View& params)
{
    VoiceSettings s;
    s.numVoices = params.template get<kNumVoices>().value;
    s.priority = params.template get<kPrioritisedVoices>();
    s.birthLowThreshold = params.template get<kBirthLowThreshold>();
    s.birthHighThreshold = params.template get<kBirthHighThreshold>();
    s.minTrackLen = params.template get<kMinTrackLen>();
    s.trackMagRange = params.template get<kTrackMagRange>();
    s.trackFreqRange = params.template get<kTrackFreqRange>();
    s.trackProb = params.template get<kTrackProb>();
    return s;
}

} // namespace tarno::client::voiceallocator
