#pragma once

// The voices of a voice object as sinusoidal tracks: one 1TRC frame per
// voice frame, at that frame's time, with one row per sounding slot
// (attack, sustain or retrigger): the track's index, its frequency, its
// amplitude and its phase. A track is one run of a slot, from an attack or
// retrigger (or a sustain after silence) to its last frame before a
// release, a retrigger or the end; every run gets an index of its own,
// counted from 1 in the order the runs start, so that a partial keeps one
// index for its whole run and a reader sees a retrigger as one track
// ending and another starting. A frame with no sounding slot is a matrix
// of no rows, so every frame's time is kept. The phase starts at 0 on a
// run's first frame and follows its frequency, moving linearly from frame
// to frame as the resynthesiser moves it: phase_k = phase_{k-1} +
// pi (f_{k-1} + f_k) (t_k - t_{k-1}), in [0, 2 pi).

#include "tools/resynth/VoiceStream.hpp"
#include "tools/sdif/SdifFrame.hpp"

#include <vector>

namespace tarno::tools
{

// requires: timesSec holds at least one time per frame of voices.
// returns: the frames, their matrices of the given data type (float32 or
// float64), all on stream 0.
std::vector<SdifFrame> voiceTracks(const VoiceStream& voices, const std::vector<double>& timesSec,
                                   SdifDataType dataType = SdifDataType::float32);

} // namespace tarno::tools
